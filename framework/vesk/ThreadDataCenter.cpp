/*
 * Keeps one linked list of pointers, shared by all threads under a critical section and tagged
 * with a key and the storing thread's id. For each thread and key it works as a stack, so nested
 * uses get their own newest value back first. Only the nodes are owned and freed here, not what
 * the values point to.
 */
#include "framework/vesk/ThreadDataCenter.h"

#include <new>

namespace Vesk {

CThreadDataCenter& CThreadDataCenter::Instance()
{
    static CThreadDataCenter instance;
    return instance;
}

CThreadDataCenter::CThreadDataCenter()
{
    InitializeCriticalSection(&lock_);
}

CThreadDataCenter::~CThreadDataCenter()
{
    EnterCriticalSection(&lock_);
    while (head_ != nullptr) {
        Node* next = head_->next;
        delete head_;
        head_ = next;
    }
    LeaveCriticalSection(&lock_);
    DeleteCriticalSection(&lock_);
}

void CThreadDataCenter::SetData(void* value, int key)
{
    Node* node = new (std::nothrow) Node{value, key, GetCurrentThreadId(), nullptr};
    if (node == nullptr) {
        return;
    }
    EnterCriticalSection(&lock_);
    node->next = head_;
    head_ = node;
    LeaveCriticalSection(&lock_);
}

void* CThreadDataCenter::GetData(int key, bool remove)
{
    const DWORD threadId = GetCurrentThreadId();
    void* value = nullptr;
    EnterCriticalSection(&lock_);
    // link addresses the pointer that leads to the current node, either head_ or a predecessor's
    // next, so unlinking the first node needs no separate case.
    Node** link = &head_;
    while (*link != nullptr) {
        Node* node = *link;
        if (node->threadId == threadId && node->key == key) {
            value = node->value;
            if (remove) {
                *link = node->next;
                delete node;
            }
            break;
        }
        link = &node->next;
    }
    LeaveCriticalSection(&lock_);
    return value;
}

} // namespace Vesk
