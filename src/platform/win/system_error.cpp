// Message texts of system error codes and the errno mapping.
#include "platform/win/system_error.h"

#include <cerrno>

#include "platform/win/constants.h"

namespace win {

// Gives callers Windows-style error reporting on top of the C library. One function turns an errno
// value into a system error code, the other turns such a code into an English sentence, so a
// failed call can be shown to the user by chaining the two. Neither keeps state or touches the
// last error, and both have a fallback for values they do not know.
std::u16string GetSystemErrorText(DWORD code) {
    struct Entry {
        DWORD code;
        const char16_t* text;
    };
    // The search compares codes one by one, so the order of entries does not matter. With
    // duplicate codes the first entry would win. A code without an entry here still works but
    // reads as unknown.
    static constexpr Entry kTexts[] = {
        {ERROR_SUCCESS, u"The operation completed successfully."},
        {ERROR_INVALID_FUNCTION, u"Incorrect function."},
        {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
        {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
        {ERROR_ACCESS_DENIED, u"Access is denied."},
        {ERROR_INVALID_HANDLE, u"The handle is invalid."},
        {ERROR_NOT_ENOUGH_MEMORY,
         u"Not enough memory resources are available to process this "
         u"command."},
        {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning."},
        {ERROR_NOT_SUPPORTED, u"The request is not supported."},
        {ERROR_FILE_EXISTS, u"The file exists."},
        {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
        {ERROR_DISK_FULL, u"There is not enough space on the disk."},
        {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
        {ERROR_MOD_NOT_FOUND, u"The specified module could not be found."},
        {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found."},
        {ERROR_DIR_NOT_EMPTY, u"The directory is not empty."},
        {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
        {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long."},
        {ERROR_MORE_DATA, u"More data is available."},
        {ERROR_NO_MORE_ITEMS, u"No more data is available."},
        {ERROR_DIRECTORY, u"The directory name is invalid."},
        {ERROR_OPERATION_ABORTED,
         u"The I/O operation has been aborted because of either a "
         u"thread exit or an application request."},
        {ERROR_IO_INCOMPLETE, u"Overlapped I/O event is not in a signaled state."},
        {ERROR_IO_PENDING, u"Overlapped I/O operation is in progress."},
        {ERROR_DEVICE_NOT_CONNECTED, u"The device is not connected."},
        {ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle."},
        {ERROR_TIMEOUT, u"This operation returned because the timeout period expired."},
    };
    for (const Entry& e : kTexts) {
        if (e.code == code) {
            // Builds a new string from the literal, so the caller owns its copy.
            return e.text;
        }
    }
    return u"Unknown error.";
}

// Many errno values share one code, so the result cannot be mapped back. Pass a saved errno, since
// later library calls may change it.
DWORD ErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        // Both mean the path could not be walked: a component is not a folder, or there are too
        // many symbolic links.
        case ENOTDIR:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        // A folder used where a file is needed and an object in use count as refusals, just like
        // missing permission or a read-only file system.
        case EISDIR:
        case EBUSY:
            return ERROR_ACCESS_DENIED;
        // Gives ERROR_ALREADY_EXISTS, not ERROR_FILE_EXISTS, so callers must compare with the
        // former.
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC:
        // A used-up quota reads as a full disk, although other users may still have space.
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        // EIO, for example, lands here and its text becomes "A device attached to the system is
        // not functioning."
        default:
            return ERROR_GEN_FAILURE;
    }
}

}  // namespace win
