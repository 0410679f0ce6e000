// js-sha256 kept inside the core's factory: it takes the fake module below
// for CommonJS, so that it neither sets a global nor replaces the exports of
// the script it is in. web/CMakeLists.txt writes its build in place of the
// marker.
var questSha256 = (function () {
  var module = { exports: {} };
  @JS_SHA256_BUILD@
  return module.exports.sha256;
})();
var questSha256Digests = { open: new Map(), next: 1 };
