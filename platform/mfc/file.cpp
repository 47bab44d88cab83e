/*
 * Wraps one POSIX descriptor: Open obtains it, the transfer calls use it, and Close, Abort or the
 * destructor gives it back. A descriptor of -1 means that no file is open, which the transfer
 * calls report as EBADF. System errors pass through CauseOf into a CFileException, which Open
 * hands back by pointer and the other operations throw. The file position belongs to the
 * descriptor, so each read or write continues where the last one stopped.
 */
#include "mfc/file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Several system errors share one cause, such as EROFS and EACCES; the exact number stays in
// m_lOsError. Errors without a case, EBADF among them, become genericException.
int CauseOf(int osError)
{
    switch (osError) {
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return CFileException::badPath;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return CFileException::accessDenied;
    case EISDIR:
        return CFileException::invalidFile;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CFileException::diskFull;
    case EIO:
        return CFileException::hardIO;
    default:
        return CFileException::genericException;
    }
}

[[noreturn]] void ThrowFileError(const char* operation, int osError, const std::string& fileName)
{
    throw CFileException(CauseOf(osError), osError, fileName, operation);
}

} // namespace

CFileException::CFileException(int cause, LONG osError, std::string fileName, const char* operation)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName))
{
    // Reads m_strFileName because the parameter has already been moved from.
    m_text = std::string(operation != nullptr ? operation : "Open") + " file \"" + m_strFileName + "\": " + std::strerror(osError);
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    // A file still open is given up first, so after a failed Open the object holds no file at all.
    Abort();
    int flags = O_CLOEXEC;
    // The low two bits select the access; the share and type flags do not affect it.
    switch (openFlags & 0x3) {
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    if ((openFlags & modeCreate) != 0)
        flags |= O_CREAT | ((openFlags & modeNoTruncate) != 0 ? 0 : O_TRUNC);
    int descriptor = ::open(fileName, flags, 0666);
    // Saved at once, because fstat and close may overwrite errno.
    int osError = errno;
    if (descriptor >= 0) {
        struct stat status {};
        // The system lets a directory be opened for reading, so the type is checked on the open
        // descriptor.
        if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
            ::close(descriptor);
            descriptor = -1;
            osError = EISDIR;
        }
    }
    if (descriptor < 0) {
        if (error != nullptr)
            *error = CFileException(CauseOf(osError), osError, fileName);
        return FALSE;
    }
    m_descriptor = descriptor;
    m_fileName = fileName;
    return TRUE;
}

void CFile::Throw(const char* operation, int osError) const { ThrowFileError(operation, osError, m_fileName); }

ULONGLONG CFile::GetLength() const
{
    struct stat status {};
    if (m_descriptor < 0)
        Throw("GetLength", EBADF);
    if (::fstat(m_descriptor, &status) != 0)
        Throw("GetLength", errno);
    return static_cast<ULONGLONG>(status.st_size);
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_descriptor < 0)
        Throw("Read", EBADF);
    UINT done = 0;
    while (done < count) {
        // One call may deliver less than asked: for count 10, results of 4 and 6 fill the buffer
        // in two rounds, while 4 and then 0 means end of file and returns 4.
        ssize_t result = ::read(m_descriptor, static_cast<char*>(buffer) + done, count - done);
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            Throw("Read", errno);
        if (result == 0)
            break;
        done += static_cast<UINT>(result);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (m_descriptor < 0)
        Throw("Write", EBADF);
    UINT done = 0;
    while (done < count) {
        ssize_t result = ::write(m_descriptor, static_cast<const char*>(buffer) + done, count - done);
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            Throw("Write", errno);
        // No progress on a non-empty request counts as a full disk; otherwise the loop would never
        // end.
        if (result == 0)
            Throw("Write", ENOSPC);
        done += static_cast<UINT>(result);
    }
}

void CFile::Flush()
{
    if (m_descriptor < 0)
        Throw("Flush", EBADF);
    if (::fsync(m_descriptor) != 0)
        Throw("Flush", errno);
}

void CFile::Close()
{
    if (m_descriptor < 0)
        return;
    int descriptor = m_descriptor;
    // Cleared before closing, so that when Close throws, the destructor does not close a number
    // the system may have given to another file.
    m_descriptor = -1;
    if (::close(descriptor) != 0)
        Throw("Close", errno);
}

void CFile::Abort()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

void CFile::Rename(LPCSTR oldName, LPCSTR newName)
{
    if (::rename(oldName, newName) != 0)
        ThrowFileError("Rename", errno, oldName);
}

void CFile::Remove(LPCSTR fileName)
{
    if (::unlink(fileName) != 0)
        ThrowFileError("Remove", errno, fileName);
}
