/*
 * Computes SHA-256 through OpenSSL and returns it as lower-case hex. A file is read in blocks
 * through TFileSystem, so memory use does not grow with its size; the reference fingerprint is a
 * digest over the digests of four files. Failures to open, read, start or finish are raised as
 * CliError.
 */
#include "cli/Fingerprint.h"

#include <cerrno>
#include <memory>
#include <openssl/evp.h>

#include "cli/CliError.h"
#include "cli/WholeFile.h"
#include "shell/state/ProgramState.h"

namespace {

using TDigest = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

TDigest NewSha256() {
  TDigest digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
    throw CliError("SHA-256: OpenSSL cannot start a digest");
  }
  return digest;
}

// Ends the digest, so the context takes no more data after it. SHA-256 gives 32 bytes, hence 64
// digits.
std::string FinishHex(EVP_MD_CTX* digest) {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(digest, value, &length) != 1) {
    throw CliError("SHA-256: OpenSSL cannot finish a digest");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: 0xA7 becomes "a7".
    hex += kDigits[value[i] >> 4];
    hex += kDigits[value[i] & 0x0F];
  }
  return hex;
}

}  // namespace

std::string FileSha256(const std::filesystem::path& path, TFileSystem& files) {
  std::string failure;
  const int fd = OpenRegularFile(path, files, failure);
  if (fd < 0) throw CliError(path.string() + ": " + failure);
  TDigest digest = NewSha256();
  char buffer[65536];
  for (;;) {
    const ssize_t count = files.Read(fd, buffer, sizeof buffer);
    if (count < 0) {
      // Kept before Close, which may change errno.
      const int error = errno;
      files.Close(fd);
      throw CliError(DescribeErrno(path.string(), "cannot read", error));
    }
    if (count == 0) break;
    EVP_DigestUpdate(digest.get(), buffer, static_cast<std::size_t>(count));
  }
  files.Close(fd);
  return FinishHex(digest.get());
}

std::string ReferenceFingerprint(const std::filesystem::path& dataFolder, TFileSystem& files) {
  std::string listing;
  // The names and their order are hashed too, so changing either changes the fingerprint even when
  // the contents stay the same.
  for (const char* name : {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName}) {
    listing += FileSha256(dataFolder / name, files) + "  " + name + "\n";
  }
  TDigest digest = NewSha256();
  EVP_DigestUpdate(digest.get(), listing.data(), listing.size());
  return FinishHex(digest.get());
}
