// SHA-256 for the page's build: js-sha256 (npm, pinned in package-lock.json),
// put into the core's script by Sha256.pre.js, so that the core digests the
// reference files the same way in a browser and under node. The browser's
// own digest (crypto.subtle) answers only asynchronously, and the batch asks
// in the middle of a synchronous run.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "common/GroupError.h"
#include "common/Sha256.h"
#include "common/Wording.h"

// Each digest under way is a js-sha256 object in a table, the handle its key.
// The bodies are JavaScript, which clang-format would read as C++.
// clang-format off
EM_JS(int, quest_sha256_start, (), {
  if (typeof questSha256 !== "function") return 0;
  const handle = questSha256Digests.next++;
  questSha256Digests.open.set(handle, questSha256.create());
  return handle;
});

EM_JS(void, quest_sha256_update, (int handle, const char* bytes, int size), {
  questSha256Digests.open.get(handle).update(HEAPU8.subarray(bytes, bytes + size));
});

// Writes the 64 hex digits and a null into hex.
EM_JS(void, quest_sha256_finish, (int handle, char* hex), {
  stringToUTF8(questSha256Digests.open.get(handle).hex(), hex, 65);
  questSha256Digests.open.delete(handle);
});

EM_JS(void, quest_sha256_drop, (int handle), { questSha256Digests.open.delete(handle); });
// clang-format on

namespace {

int HandleOf(void* context) { return static_cast<int>(reinterpret_cast<std::intptr_t>(context)); }

}  // namespace

TSha256::TSha256() : Context(reinterpret_cast<void*>(static_cast<std::intptr_t>(quest_sha256_start()))) {
  if (Context == nullptr) throw GroupError(_("SHA-256: the page's digest is missing"));
}

TSha256::~TSha256() { quest_sha256_drop(HandleOf(Context)); }

void TSha256::Update(std::string_view bytes) {
  // Pieces of at most 1 GiB: the sizes cross into JavaScript as int.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::string_view piece = bytes.substr(at, kPiece);
    quest_sha256_update(HandleOf(Context), piece.data(), static_cast<int>(piece.size()));
  }
}

std::string TSha256::HexDigest() {
  char hex[65] = {};
  quest_sha256_finish(HandleOf(Context), hex);
  return hex;
}
