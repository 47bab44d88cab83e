#pragma once
// CFile: a file of raw bytes (no translation of line ends, whatever the mode says). Open reports
// failure by its result; every later operation that fails throws CFileException, as the framework's
// file does. The destructor closes the file and never throws. UI thread only.

#include "kernel/win_types.h"

#include <cstdint>
#include <exception>
#include <string>

using ULONGLONG = std::uint64_t;

class CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException() = default;
    // `operation` names what failed ("Write"), null for opening.
    CFileException(int cause, LONG osError, std::string fileName, const char* operation = nullptr);

    // "<operation> file "<name>": <system error text>"
    const char* what() const noexcept override { return m_text.c_str(); }

    int m_cause = none;
    LONG m_lOsError = 0;
    std::string m_strFileName;

private:
    std::string m_text;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyWrite = 0x0020,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // modeCreate makes the file (emptying one that exists, unless modeNoTruncate). A directory is not
    // a file: opening one fails. On failure, `error` (when given) says why.
    BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
    ULONGLONG GetLength() const;
    // Reads until `count` bytes or the end of the file; returns how many were read.
    UINT Read(void* buffer, UINT count);
    // Writes every byte or throws.
    void Write(const void* buffer, UINT count);
    // Puts everything written so far onto the disk.
    void Flush();
    void Close();
    // Closes without reporting anything.
    void Abort();

    // Renames a file; a file of the new name is replaced, in one step.
    static void Rename(LPCSTR oldName, LPCSTR newName);
    static void Remove(LPCSTR fileName);

private:
    [[noreturn]] void Throw(const char* operation, int osError) const;

    int m_descriptor = -1;
    std::string m_fileName;
};
