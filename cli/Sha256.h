#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

// An incremental SHA-256 (OpenSSL's libcrypto), for digests of files and of
// listings too long to hold. Throws CliError when the library fails.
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
  evp_md_ctx_st* Context;
};

// The lower-case hex SHA-256 of bytes.
std::string Sha256Hex(std::string_view bytes);
