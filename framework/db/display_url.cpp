// display_url: a database URL with every password libpq would take replaced by "***".
#include <cctype>
#include <string>

#include "framework/db/connection.h"
#include "framework/db/pg_url.h"

namespace {

// Masks the values of "key=value" pairs separated by '&' from start on (a URI's query string).
void mask_query(std::string& out, size_t start) {
  for (size_t p = start; p < out.size();) {
    size_t end = out.find('&', p);
    if (end == std::string::npos) end = out.size();
    const size_t eq = out.find('=', p);
    if (eq != std::string::npos && eq < end && names_a_password(std::string_view(out).substr(p, eq - p))) {
      out.replace(eq + 1, end - eq - 1, "***");
      end = eq + 4;
    }
    p = end + 1;
  }
}

// Masks the values of the key/value form: key = value, the value bare up to white space or in
// single quotes with backslash escapes.
void mask_key_values(std::string& out) {
  auto space = [&](size_t i) { return i < out.size() && std::isspace(static_cast<unsigned char>(out[i])); };
  size_t i = 0;
  while (i < out.size()) {
    while (space(i)) ++i;
    const size_t key = i;
    while (i < out.size() && out[i] != '=' && !space(i)) ++i;
    const size_t key_end = i;
    while (space(i)) ++i;
    if (i >= out.size() || out[i] != '=') continue;  // not a pair: libpq refuses it anyway
    ++i;
    while (space(i)) ++i;
    const size_t value = i;
    if (i < out.size() && out[i] == '\'') {
      for (++i; i < out.size() && out[i] != '\''; ++i)
        if (out[i] == '\\') ++i;
      if (i < out.size()) ++i;
    } else {
      while (i < out.size() && !space(i)) ++i;
    }
    if (names_a_password(std::string_view(out).substr(key, key_end - key))) {
      out.replace(value, i - value, "***");
      i = value + 3;
    }
  }
}

}  // namespace

std::string display_url(const std::string& url) {
  std::string out = url;
  if (out.rfind("sqlite:", 0) == 0) return out;
  const size_t scheme = out.find("://");
  if (scheme == std::string::npos) {
    mask_key_values(out);
    return out;
  }
  // scheme://user:password@host... -> scheme://user:***@host... The user part ends at the last
  // '@' before the query string, so that a password holding an '@' or '/' is masked whole.
  const size_t start = scheme + 3;
  size_t query = out.find('?', start);
  const size_t at = out.rfind('@', query == std::string::npos ? std::string::npos : query);
  if (at != std::string::npos && at > start) {
    const size_t colon = out.find(':', start);
    if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
  }
  query = out.find('?', start);
  if (query != std::string::npos) mask_query(out, query + 1);
  return out;
}
