// COM and OLE start-up calls. Nothing here needs COM, so they succeed without doing anything; a
// test can make them fail to exercise the program's start-up failure path.
#pragma once

#include "platform/win/types.h"

namespace win {

using HRESULT = LONG;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);

constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

HRESULT CoInitialize(void* reserved);
void CoUninitialize();
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

// Test hook: what CoInitialize and OleInitialize return from now on (S_OK by default).
void SetComInitializeResult(HRESULT result);

}  // namespace win
