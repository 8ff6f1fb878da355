// For tests that show a FIFO is refused rather than waited on: should the
// code under test wait for a writer after all, one comes along after a few
// seconds, so the test fails on its checks instead of hanging. POSIX only.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class FifoUnblocker {
public:
    explicit FifoUnblocker(const std::string& fifo)
        : worker([this, fifo] {
              for (int i = 0; i < 50 && !done; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              int fd = done ? -1 : ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
          })
    {
    }
    ~FifoUnblocker()
    {
        done = true;
        worker.join();
    }

private:
    std::atomic<bool> done{false};
    std::thread worker;
};
