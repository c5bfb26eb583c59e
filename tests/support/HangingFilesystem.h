/*
 * Hands out a space query that blocks for mount points beginning with /hung until letGo() sets the
 * flag, and answers other paths at once. The release is permanent, so later queries for /hung
 * paths return without waiting.
 */
#pragma once

#include "system/linux/files/SpaceProbe.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A filesystem that never answers until the test lets it.
struct HangingFilesystem
{
    SpaceProbe::Query query()
    {
        return [this](const QByteArray &mountPoint) {
            // Counted before the wait, so a test can tell that a query has begun while it is still
            // blocked.
            ++started;
            if (mountPoint.startsWith("/hung")) {
                std::unique_lock lock(mutex);
                released.wait(lock, [this] { return release; });
                return DriveSpace{1, 2};
            }
            return DriveSpace{100, 200};
        };
    }
    void letGo()
    {
        {
            std::lock_guard guard(mutex);
            release = true;
        }
        released.notify_all();
    }
    ~HangingFilesystem()
    {
        letGo();
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the workers leave before the members go
    }
    std::atomic<int> started{0};
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
};


