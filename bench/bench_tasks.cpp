// The Memory Screen opened on a desktop that sends 100,000 windows and takes
// a quarter of a second to do it (what a compositor at the end of its budget
// costs). Target: the user-interface thread never held for more than 100 ms
// (a timer ticking every 5 ms measures the longest gap), in each of the
// openings. Exits 1 when the target is missed.

#include "Watch.h"
#include "support/FakePlatform.h"
#include "sysinfo/TfmMem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int Windows = 100'000;
constexpr int Runs = 7;

class SlowDesktop : public WindowSource
{
public:
    SlowDesktop()
    {
        for (int i = 0; i < Windows; ++i)
            m_windows << TopLevelWindow{std::uint64_t(i + 1), QStringLiteral("Terminal — ~/work/project %1").arg(i)};
    }
    Listing read() const override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return {m_windows};
    }

private:
    QList<TopLevelWindow> m_windows;
};

class SlowPlatform : public FakePlatform
{
public:
    WindowSource &windows() override { return slow; }
    SlowDesktop slow;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    sayBridge();
    SlowPlatform platform;
    TfmMem form(platform);
    bool ok = true;
    for (int run = 0; run < Runs; ++run) {
        StallWatch watch;
        watch.start();
        QElapsedTimer clock;
        clock.start();
        if (run == 0)
            form.show();
        else
            form.FormActivate();
        const qint64 total = clock.elapsed();
        const qint64 longest = watch.stop();
        const bool met = longest <= 100 && form.ListBox1->count() == TfmMem::ShownWindows + 1;
        std::printf("opening %d: %lld ms, longest stall %lld ms  %s\n", run + 1, static_cast<long long>(total),
                    static_cast<long long>(longest), met ? "met" : "MISSED");
        ok = ok && met;
    }
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}
