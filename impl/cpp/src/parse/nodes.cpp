/*
 * Sends node allocations to the pool of the thread's innermost `NodeScope`; each scope restores
 * its predecessor, so scopes must end in reverse order.
 */
#include "parse/nodes.h"

namespace brevane {

namespace {

thread_local TokenPool* node_pool = nullptr;

}  // namespace

void* node_storage(std::size_t size, std::size_t align) {
    return node_pool != nullptr ? node_pool->allocate(size, align) : pool_allocate(size, align);
}

NodeScope::NodeScope(TokenPool& pool) : previous_(node_pool) {
    node_pool = &pool;
}

NodeScope::~NodeScope() {
    node_pool = previous_;
}

}  // namespace brevane
