/*
 * Computes a file's SHA-256 with the Windows BCrypt API, feeding it to one hash object in pieces
 * of 64 KiB. Failures to open the file or to hash throw from both overloads. A failed read is
 * stored in readError by the longer one and thrown by the shorter one.
 */
#include "platform/sha256_file.h"

#include "platform/utf8_path.h"
#include "windows/unique_handle.h"
#include "windows/win32_error.h"

#include <bcrypt.h>

#include <stdexcept>
#include <system_error>
#include <vector>

namespace marvu {
namespace {

// BCrypt reports through the returned status, not through GetLastError.
void check(NTSTATUS status)
{
    if (!BCRYPT_SUCCESS(status))
        throw std::runtime_error("sha256: BCrypt call failed");
}

// The algorithm provider and one hash object over it, released in reverse order.
class Sha256Hash {
public:
    Sha256Hash()
    {
        check(::BCryptOpenAlgorithmProvider(&m_algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
        check(::BCryptCreateHash(m_algorithm, &m_hash, nullptr, 0, nullptr, 0, 0));
    }
    ~Sha256Hash()
    {
        if (m_hash)
            ::BCryptDestroyHash(m_hash);
        if (m_algorithm)
            ::BCryptCloseAlgorithmProvider(m_algorithm, 0);
    }
    // A copy would release the same two handles a second time.
    Sha256Hash(const Sha256Hash &) = delete;
    Sha256Hash &operator=(const Sha256Hash &) = delete;

    // BCryptHashData takes a pointer to non-const bytes but only reads them, hence the cast.
    void add(const std::uint8_t *bytes, ULONG count) { check(::BCryptHashData(m_hash, const_cast<PUCHAR>(bytes), count, 0)); }
    // To be called once, after the last add: the hash object was not created as reusable, so it
    // takes no more data afterwards.
    Sha256Digest finish()
    {
        Sha256Digest digest{};
        check(::BCryptFinishHash(m_hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
        return digest;
    }

private:
    BCRYPT_ALG_HANDLE m_algorithm = nullptr;
    BCRYPT_HASH_HANDLE m_hash = nullptr;
};

}  // namespace

Sha256Digest Sha256OfFile(const std::filesystem::path &file)
{
    std::error_code readError;
    const Sha256Digest digest = Sha256OfFile(file, readError);
    if (readError)
        throw std::system_error(readError, "read " + Utf8FromPath(file));
    return digest;
}

Sha256Digest Sha256OfFile(const std::filesystem::path &file, std::error_code &readError)
{
    readError.clear();
    // Sharing for reading only keeps others from opening the file for writing or deletion while it
    // is hashed.
    const UniqueHandle input(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!input.valid())
        throw lastWin32Error("open", file);

    Sha256Hash hash;
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(input.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            // Hashing stops here but finish still runs, so with readError set the returned digest
            // covers only the part read before the failure.
            readError = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
            break;
        }
        if (got == 0)
            break;
        hash.add(buffer.data(), got);
    }
    return hash.finish();
}

}  // namespace marvu
