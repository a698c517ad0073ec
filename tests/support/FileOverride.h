// Root writes into read-only folders anyway. File permission checks use the calling thread's
// capabilities, so tests of refused writes run the write on a thread that has given up its override
// of them. False when the override could not be given up.
#pragma once
#include <functional>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

inline bool RunWithoutFileOverride(const std::function<void()>& run) {
    if (::geteuid() != 0) {
        run();
        return true;
    }
    bool dropped = false;
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) != 0) return;
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            data[cap / 32].effective &= ~(1u << (cap % 32));
        if (::syscall(SYS_capset, &header, data) != 0) return;
        dropped = true;
        run();
    }).join();
    return dropped;
}
