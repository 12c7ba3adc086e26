#include "http/url_scope.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(UrlScope, AllowsTheServiceHostAndSubDomainsOfTheWebDomainOnly) {
  UrlScope scope("https://api.service.example", "quenby.com");
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://api.service.example/api/layout", true},
      {"https://API.Service.Example/api/layout", true},
      {"HTTPS://api.service.example/x", true},
      {"https://api.service.example:443/x", true},
      {"https://files.quenby.com/a.pdf", true},
      {"https://deep.files.quenby.com/a.pdf", true},
      {"https://quenby.com/", false},  // the domain itself is not a sub-domain
      {"http://api.service.example/x", false},
      {"https://api.service.example:8443/x", false},
      {"https://files.quenby.com:8443/x", false},
      {"https://service@evil.example/", false},
      {"https://api.service.example@evil.example/", false},
      {"https://user:pass@api.service.example/", false},
      {"https://evil.example#@api.service.example/", false},
      {"https://evil.example?@api.service.example/", false},
      {"https://api.service.example./x", false},
      {"https://api.service.example.evil.example/", false},
      {"https://evilquenby.com/", false},
      {"https://quenby.com.evil.example/", false},
      {"ftp://api.service.example/", false},
      {"file:///etc/passwd", false},
      {"not a url", false},
      {"//api.service.example/x", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(scope.allows(url), allowed) << url;
}

TEST(UrlScope, ALoopbackDevelopmentServiceAllowsExactlyItsOrigin) {
  UrlScope scope("http://127.0.0.1:8787", "quenby.com");
  EXPECT_TRUE(scope.allows("http://127.0.0.1:8787/api/layout"));
  EXPECT_TRUE(scope.allows("https://files.quenby.com/a"));
  EXPECT_FALSE(scope.allows("http://127.0.0.1:8788/api/layout"));
  EXPECT_FALSE(scope.allows("https://127.0.0.1:8787/api/layout"));
  EXPECT_FALSE(scope.allows("http://localhost:8787/api/layout"));
  EXPECT_FALSE(scope.allows("http://127.0.0.1/api/layout"));
  EXPECT_EQ(scope.serviceOrigin(), "http://127.0.0.1:8787");
}

TEST(UrlScope, ExplainsARefusal) {
  UrlScope scope("https://api.service.example", "quenby.com");
  EXPECT_EQ(scope.refusal("https://evil.example/"), "URL not allowed: https://evil.example/");
  EXPECT_EQ(scope.refusal("https://api.service.example/"), "");
}

}  // namespace
}  // namespace quenby
