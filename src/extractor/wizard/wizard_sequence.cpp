/*
 * Decides whether a posted page command may follow the page on show; each case lists the pages
 * allowed before `next`. For example, Destination may follow Welcome only when enciphered is
 * false. Any other command value is refused.
 */
#include "extractor/wizard/wizard_sequence.h"

#include "extractor/wizard/wizard.h"

bool pageFollows(WPARAM shown, WPARAM next, bool enciphered)
{
    switch (next) {
        case kShowWelcome:
            return shown == kNoPage || shown == kShowDecryption || shown == kShowDestination;
        case kShowDecryption:
            return (shown == kShowWelcome && enciphered) || shown == kShowDecryption;
        case kShowDestination:
            return (shown == kShowWelcome && !enciphered) || shown == kShowDecryption || shown == kShowReady;
        case kShowReady:
            return shown == kShowDestination;
        case kShowExtracting:
            return shown == kShowReady;
        case kShowCompleted:
            return shown == kShowExtracting;
        default:
            return false;
    }
}
