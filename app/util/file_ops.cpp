#include "app/util/file_ops.h"

#include <atomic>

namespace quorv {

namespace {
std::atomic<FileOps*> g_override{nullptr};
}  // namespace

FileOps& ActiveFileOps() {
    FileOps* ops = g_override.load(std::memory_order_acquire);
    return ops != nullptr ? *ops : SystemFileOps();
}

ScopedFileOpsOverride::ScopedFileOpsOverride(FileOps& ops)
    : previous_(g_override.exchange(&ops, std::memory_order_acq_rel)) {}

ScopedFileOpsOverride::~ScopedFileOpsOverride() {
    g_override.store(previous_, std::memory_order_release);
}

}  // namespace quorv
