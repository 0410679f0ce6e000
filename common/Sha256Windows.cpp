#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>

#include "common/GroupError.h"
#include "common/Sha256.h"
#include "common/Wording.h"

// SHA-256 from Windows's own cryptography (bcrypt.dll, in every Windows since
// Vista), so that quest-cli.exe needs no library beside it.

namespace {

constexpr ULONG kDigestSize = 32;

BCRYPT_HASH_HANDLE Of(void* context) { return static_cast<BCRYPT_HASH_HANDLE>(context); }

// The provider is opened once, for every digest of the run.
BCRYPT_ALG_HANDLE Provider() {
  static BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) return BCRYPT_ALG_HANDLE{};
    return opened;
  }();
  return provider;
}

}  // namespace

TSha256::TSha256() : Context(nullptr) {
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (Provider() == nullptr || BCryptCreateHash(Provider(), &hash, nullptr, 0, nullptr, 0, 0) < 0) {
    throw GroupError(_("SHA-256: Windows cannot start a digest"));
  }
  Context = hash;
}

TSha256::~TSha256() {
  if (Context != nullptr) BCryptDestroyHash(Of(Context));
}

void TSha256::Update(std::string_view bytes) {
  // BCryptHashData takes at most a ULONG's bytes at a time.
  while (!bytes.empty()) {
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
    auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
    if (BCryptHashData(Of(Context), data, piece, 0) < 0) throw GroupError(_("SHA-256: Windows cannot digest"));
    bytes.remove_prefix(piece);
  }
}

std::string TSha256::HexDigest() {
  UCHAR value[kDigestSize];
  if (BCryptFinishHash(Of(Context), value, kDigestSize, 0) < 0) {
    throw GroupError(_("SHA-256: Windows cannot finish a digest"));
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const UCHAR byte : value) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}
