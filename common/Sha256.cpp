/*
 * Digests bytes held whole with one TSha256, used once.
 */
#include "common/Sha256.h"

std::string Sha256Hex(std::string_view bytes) {
  TSha256 digest;
  digest.Update(bytes);
  return digest.HexDigest();
}
