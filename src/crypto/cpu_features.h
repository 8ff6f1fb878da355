// Processor feature test shared by the digest and the generator.
#pragma once

#include <cstdint>

// 1 when the processor reports MMX (CPUID function 1, EDX bit 23), else 0.
// Always 0 on processors without CPUID. Queried once per process.
uint32_t cpuReportsMmx();
