// Control ids of the wizard pages. A button's id is also the command id its
// click sends; labels and frames have id 0.
#pragma once

namespace wizard_id {

constexpr int kWelcomeBack = 3, kWelcomeNext = 4, kWelcomeCancel = 5;
constexpr int kDestinationBrowse = 6, kDestinationField = 7;
constexpr int kDestinationBack = 8, kDestinationNext = 9, kDestinationCancel = 10;
constexpr int kReadyBack = 11, kReadyNext = 12, kReadyCancel = 13;
constexpr int kExtractingBack = 14, kExtractingNext = 15, kExtractingCancel = 16;
constexpr int kCompletedBack = 17, kCompletedFinish = 18, kCompletedCancel = 19;
constexpr int kDecryptionBack = 20, kDecryptionNext = 21, kDecryptionCancel = 22;
constexpr int kPasswordOption = 23, kKeyFileOption = 24;
constexpr int kPasswordField = 25, kKeyFileField = 26, kKeyFileBrowse = 27;

}  // namespace wizard_id
