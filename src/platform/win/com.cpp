// COM and OLE start-up calls that only report the configured result.
#include "platform/win/com.h"

#include <atomic>

namespace win {

namespace {
std::atomic<HRESULT> g_initializeResult{S_OK};
}

HRESULT CoInitialize(void* /*reserved*/) {
    return g_initializeResult.load();
}

void CoUninitialize() {}

HRESULT OleInitialize(void* /*reserved*/) {
    return g_initializeResult.load();
}

void OleUninitialize() {}

void SetComInitializeResult(HRESULT result) {
    g_initializeResult.store(result);
}

}  // namespace win
