#include "common/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// FIPS 180-2's examples, and what coreutils' sha256sum gives.
const std::pair<std::string, const char*> kDigests[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {std::string(200000, '\0'), "4cbbd9be0cba685835755f827758705db5a413c5494c34262cd25946a73e7582"},
};

TEST(Sha256, DigestsKnownTexts) {
  for (const auto& [text, digest] : kDigests) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(Sha256Hex(text), digest);
  }
}

// Given in pieces of any size, at any boundary, the digest is the same.
TEST(Sha256, DigestsTheSameInPieces) {
  for (const auto& [text, digest] : kDigests) {
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{55}, std::size_t{64}, std::size_t{65}, std::size_t{4096}}) {
      if (text.size() > 1000 && piece < 64) continue;  // a million one-byte pieces tell nothing more
      SCOPED_TRACE(std::to_string(text.size()) + " bytes in pieces of " + std::to_string(piece));
      TSha256 sha;
      for (std::size_t at = 0; at < text.size(); at += piece) sha.Update(std::string_view(text).substr(at, piece));
      sha.Update("");
      EXPECT_EQ(sha.HexDigest(), digest);
    }
  }
}

}  // namespace
