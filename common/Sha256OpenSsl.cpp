/*
 * Computes SHA-256 through OpenSSL's EVP calls: the constructor starts a digest, Update feeds it
 * in pieces and HexDigest finishes it, so no Update may follow.
 */
#include "common/Sha256.h"

#include <openssl/evp.h>

#include "common/GroupError.h"
#include "common/Wording.h"

namespace {

EVP_MD_CTX* Of(void* context) { return static_cast<EVP_MD_CTX*>(context); }

}  // namespace

TSha256::TSha256() : Context(EVP_MD_CTX_new()) {
  if (Context == nullptr || EVP_DigestInit_ex(Of(Context), EVP_sha256(), nullptr) != 1) {
    // The destructor does not run when the constructor throws, so the context is freed here;
    // freeing null does nothing.
    EVP_MD_CTX_free(Of(Context));
    throw GroupError(_("SHA-256: OpenSSL cannot start a digest"));
  }
}

TSha256::~TSha256() { EVP_MD_CTX_free(Of(Context)); }

void TSha256::Update(std::string_view bytes) {
  if (EVP_DigestUpdate(Of(Context), bytes.data(), bytes.size()) != 1) {
    throw GroupError(_("SHA-256: OpenSSL cannot digest"));
  }
}

std::string TSha256::HexDigest() {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(Of(Context), value, &length) != 1) {
    throw GroupError(_("SHA-256: OpenSSL cannot finish a digest"));
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // The high half of the byte comes first: 0xA5 gives "a5".
    hex += kDigits[value[i] >> 4];
    hex += kDigits[value[i] & 0x0F];
  }
  return hex;
}
