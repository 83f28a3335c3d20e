/*
 * Computes a file's SHA-256 with OpenSSL in pieces of 64 KiB, so memory use does not grow with the
 * file. Open and digest failures throw from both overloads; a failed read goes into readError in
 * the longer one, and the shorter one turns that into an exception too.
 */
#include "platform/sha256_file.h"

#include "errno_error.h"
#include "unique_fd.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace marvu {
namespace {

// Lets unique_ptr free the context when a check throws half-way.
struct DigestContextDeleter {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

void check(int openSslResult)
{
    if (openSslResult != 1)
        throw std::runtime_error("sha256: OpenSSL digest call failed");
}

}  // namespace

Sha256Digest Sha256OfFile(const std::filesystem::path &file)
{
    std::error_code readError;
    const Sha256Digest digest = Sha256OfFile(file, readError);
    if (readError)
        throw std::system_error(readError, "read " + file.string());
    return digest;
}

Sha256Digest Sha256OfFile(const std::filesystem::path &file, std::error_code &readError)
{
    readError.clear();
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        throw lastSystemError("open", file);

    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    if (!context)
        throw std::runtime_error("sha256: out of memory");
    check(EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr));

    std::vector<unsigned char> buffer(65536);
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        // An empty file ends here at once and gets the digest of zero bytes.
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // The digest is still finished after this, but covers just the bytes read so far, so a
            // caller must test readError before using it.
            readError = std::error_code(errno, std::generic_category());
            break;
        }
        check(EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)));
    }

    Sha256Digest digest{};
    unsigned int length = 0;
    check(EVP_DigestFinal_ex(context.get(), digest.data(), &length));
    if (length != digest.size())
        throw std::runtime_error("sha256: unexpected digest length");
    return digest;
}

}  // namespace marvu
