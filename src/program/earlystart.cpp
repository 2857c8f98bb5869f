#include "program/earlystart.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <mutex>

namespace
{

std::once_flag s_begun;
std::shared_future<void> s_work;

} // namespace

void BeginEarlyStartWork()
{
    std::call_once(s_begun, [] {
        // The toolkit reads the configuration through the same library and takes the one read
        // here; the library makes one of two concurrent first readers give way to the other.
        s_work = std::async(std::launch::async, [] { static_cast<void>(FcInit()); }).share();
    });
}

void WaitForEarlyStartWork()
{
    // Set once, before main() makes any other thread that could wait.
    if (s_work.valid())
        s_work.wait();
}
