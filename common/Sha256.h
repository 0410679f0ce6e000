#pragma once

#include <memory>
#include <string>
#include <string_view>

// An incremental SHA-256, for digests of files and of listings too long to
// hold. The program links its implementation: quest-cli OpenSSL's libcrypto
// (Sha256OpenSsl.cpp); a build of the core alone, for another target, brings
// its own. Throws GroupError when the implementation fails.
class TSha256 {
 public:
  TSha256();
  ~TSha256();
  TSha256(const TSha256&) = delete;
  TSha256& operator=(const TSha256&) = delete;

  void Update(std::string_view bytes);
  // The lower-case hex digest of everything given; the object is spent.
  std::string HexDigest();

 private:
  void* Context;  // the implementation's own state
};

// The lower-case hex SHA-256 of bytes.
std::string Sha256Hex(std::string_view bytes);
