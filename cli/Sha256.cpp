/*
 * Wraps one OpenSSL digest context: the constructor starts it, Update feeds it any number of
 * times, and HexDigest finishes it, once and last.
 */
#include "cli/Sha256.h"

#include <openssl/evp.h>

#include "cli/CliError.h"
#include "cli/Translation.h"

TSha256::TSha256() : Context(EVP_MD_CTX_new()) {
  if (Context == nullptr || EVP_DigestInit_ex(Context, EVP_sha256(), nullptr) != 1) {
    // The destructor does not run when a constructor throws, so the context is freed here; freeing
    // null does nothing.
    EVP_MD_CTX_free(Context);
    throw CliError(_("SHA-256: OpenSSL cannot start a digest"));
  }
}

TSha256::~TSha256() { EVP_MD_CTX_free(Context); }

void TSha256::Update(std::string_view bytes) {
  if (EVP_DigestUpdate(Context, bytes.data(), bytes.size()) != 1) {
    throw CliError(_("SHA-256: OpenSSL cannot digest"));
  }
}

std::string TSha256::HexDigest() {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(Context, value, &length) != 1) {
    throw CliError(_("SHA-256: OpenSSL cannot finish a digest"));
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: 0xAF gives "af".
    hex += kDigits[value[i] >> 4];
    hex += kDigits[value[i] & 0x0F];
  }
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  TSha256 digest;
  digest.Update(bytes);
  return digest.HexDigest();
}
