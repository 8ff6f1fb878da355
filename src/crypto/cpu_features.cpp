#include "crypto/cpu_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

uint32_t queryMmx()
{
#if defined(__i386__) || defined(__x86_64__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
    return (edx >> 23) & 1u;
#else
    return 0;
#endif
}

}  // namespace

uint32_t cpuReportsMmx()
{
    // CPUID can cost tens of microseconds under virtualisation, and every
    // cipher object asks several times: ask the processor once.
    static const uint32_t reported = queryMmx();
    return reported;
}
