// Small per-thread values keyed by an integer, shared by the window library's creation path: the window
// object being created and the creation hook's handle travel from CreateEx to the hook through it.
#pragma once

#include <windows.h>

namespace Vesk {

class CThreadDataCenter {
public:
    // Keys used by window creation.
    static constexpr int kKeyCreatingWindow = 0;
    static constexpr int kKeyCreationHook = 1;

    static CThreadDataCenter& Instance();

    // Pushes {value, key, calling thread} at the head of the list; a failed allocation stores nothing.
    void SetData(void* value, int key);
    // The value of the newest node of the calling thread with this key (null when none); with remove
    // set, that node is unlinked and freed.
    void* GetData(int key, bool remove);

    virtual ~CThreadDataCenter();
    CThreadDataCenter(const CThreadDataCenter&) = delete;
    CThreadDataCenter& operator=(const CThreadDataCenter&) = delete;

private:
    CThreadDataCenter();

    struct Node {
        void* value;
        int key;
        DWORD threadId;
        Node* next;
    };

    CRITICAL_SECTION lock_;
    Node* head_ = nullptr;
};

} // namespace Vesk
