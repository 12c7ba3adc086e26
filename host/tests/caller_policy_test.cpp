// The caller policy: who reaches the commands, and how a transport works out who is calling.
#include "ipc/caller_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace quenby {
namespace {

constexpr const char* kApp = "quenby-app://localhost";
constexpr const char* kService = "https://api.quenby.com";

// A caller is admitted only with the label main or a window- label, exactly the app origin, and a
// frame that is not Sub. Each refused case breaks one of these, including an origin that merely
// starts with the app's and labels that differ only by case or a suffix.
TEST(CallerPolicy, AdmitsOnlyTheAppsWindowsOnItsOwnOrigin) {
  CallerPolicy policy(kApp, kService);
  struct Case {
    Caller caller;
    bool admitted;
  };
  for (const auto& [caller, admitted] : {
           Case{{"main", kApp, Frame::Top}, true},
           Case{{"window-1-1700000000000", kApp, Frame::Unknown}, true},
           Case{{"main", kApp, Frame::Sub}, false},  // a frame of another origin inside the page
           Case{{"main", "https://evil.example", Frame::Top}, false},
           Case{{"main", "quenby-app://localhost.evil", Frame::Top}, false},
           Case{{"main", "", Frame::Top}, false},  // about:blank, data:
           Case{{"", kApp, Frame::Top}, false},    // a view that is none of the app's windows
           Case{{"Main", kApp, Frame::Top}, false},
           Case{{"main-2", kApp, Frame::Top}, false},
           Case{{"devtools", kApp, Frame::Top}, false},
           Case{{"xwindow-1", kApp, Frame::Top}, false},
       }) {
    EXPECT_EQ(policy.mayCall(caller), admitted) << caller.label << " " << caller.origin;
  }
  // A refusal names the window when the label is the problem and the page origin when the origin
  // is.
  EXPECT_EQ(policy.refusal({"devtools", kApp, Frame::Top}, "http.fetch"),
            "Window `devtools` is not allowed to call `http.fetch`");
  EXPECT_EQ(policy.refusal({"main", "https://evil.example", Frame::Top}, "http.fetch"),
            "A page of https://evil.example is not allowed to call `http.fetch`");
}

TEST(CallerPolicy, ARequestFromAnotherOriginThanItsPageIsAFrameInsideIt) {
  struct Case {
    const char* page;
    std::optional<std::string_view> origin;
    std::string callerOrigin;
    Frame frame;
    bool admitted;
  };
  CallerPolicy policy(kApp, kService);
  for (const auto& [page, origin, callerOrigin, frame, admitted] : {
           Case{"quenby-app://localhost/projects/1", std::nullopt, kApp, Frame::Unknown, true},
           Case{"quenby-app://localhost/", kApp, kApp, Frame::Unknown, true},
           Case{"quenby-app://localhost/", "https://evil.example", "https://evil.example", Frame::Sub, false},
           Case{"https://evil.example/page", kApp, kApp, Frame::Sub, false},  // the app framed by a foreign page
           Case{"https://evil.example/page", std::nullopt, "https://evil.example", Frame::Unknown, false},
           Case{"about:blank", std::nullopt, "", Frame::Unknown, false},
       }) {
    // callerOfRequest takes the request origin when one is given, else the page's. A request
    // origin that differs from the page's marks the caller Sub, and otherwise the frame stays
    // Unknown. The app framed by a foreign page and an about:blank page are both refused.
    Caller caller = callerOfRequest("main", page, origin);
    EXPECT_EQ(caller.origin, callerOrigin) << page;
    EXPECT_EQ(caller.frame, frame) << page;
    EXPECT_EQ(policy.mayCall(caller), admitted) << page;
  }
  // originOf keeps scheme, host and port and drops path, query and fragment. A URL with no host
  // and a scheme without // both give an empty origin.
  EXPECT_EQ(originOf("https://service.example:8443/api?x#y"), "https://service.example:8443");
  EXPECT_EQ(originOf("https://"), "");
  EXPECT_EQ(originOf("mailto:a@b.c"), "");
}

TEST(CallerPolicy, NewWindowsGoOnlyToTheSystemsHandlerForOpenableAddresses) {
  CallerPolicy policy(kApp, kService);
  Caller main{"main", kApp, Frame::Top};
  // From the app, a new window is opened externally only for https, mailto and tel. The app's own
  // scheme, file, javascript and about are refused.
  for (const char* url : {"https://quenby.com/help", "mailto:support@quenby.com", "tel:+61200000000"})
    EXPECT_EQ(policy.newWindow(main, url), CallerPolicy::Action::OpenExternally) << url;
  for (const char* url : {"quenby-app://localhost/", "file:///etc/passwd", "javascript:alert(1)", "about:blank"})
    EXPECT_EQ(policy.newWindow(main, url), CallerPolicy::Action::Refuse) << url;
  // A page of another origin in the window opens nothing, not even a web address.
  EXPECT_EQ(policy.newWindow({"main", kService, Frame::Top}, "https://quenby.com/help"), CallerPolicy::Action::Refuse);
  // window- must be followed by a suffix; a bare prefix, a space or path characters are rejected.
  EXPECT_TRUE(CallerPolicy::isNewWindowLabel("window-1-1700000000000"));
  for (const char* label : {"window-", "main", "window-a b", "window-../x"})
    EXPECT_FALSE(CallerPolicy::isNewWindowLabel(label)) << label;
}

TEST(CallerPolicy, AWindowStaysOnTheAppOrTheServiceAndOnlyTheAppHearsEvents) {
  using enum CallerPolicy::Action;
  CallerPolicy policy(kApp, kService);
  Caller app{"main", kApp, Frame::Top}, service{"main", kService, Frame::Top},
      consent{"main", "https://login.accounting.example", Frame::Top};
  struct Case {
    const Caller* window;
    const char* url;
    bool redirect;
    CallerPolicy::Action action;
  } cases[] = {
      {&app, "quenby-app://localhost/dashboard", false, Allow},
      {&app, "blob:quenby-app://localhost/5f1c", false, Allow},  // a download
      {&app, "about:blank", false, Allow},                       // an empty frame
      {&app, "https://api.quenby.com/api/integrations/xero/connect", false, Allow},
      {&app, "https://evil.example/", false, OpenExternally},
      {&app, "http://evil.example/", false, OpenExternally},
      {&app, "https://api.quenby.com.evil.example/", false, OpenExternally},
      {&app, "https://user@api.quenby.com/", false, OpenExternally},
      {&app, "file:///etc/passwd", false, Refuse},
      {&app, "javascript:alert(1)", false, Refuse},
      {&app, "data:text/html,<b>x</b>", false, Refuse},
      {&app, "blob:https://evil.example/5f1c", false, Refuse},
      // The service's redirect to a provider's consent pages, and what they do, until back home.
      {&app, "https://login.accounting.example/authorize", true, Allow},
      {&service, "https://login.accounting.example/authorize", true, Allow},
      {&consent, "https://login.accounting.example/consent", false, Allow},
      {&consent, "https://api.quenby.com/api/integrations/xero/callback", true, Allow},
      {&consent, "quenby-app://localhost/org/tools/contract-templates", false, Allow},
      {&consent, "file:///etc/passwd", false, Refuse},
  };
  // An app window keeps the app origin, its blob: downloads, about:blank and the service origin.
  // Other http and https hosts, one that only starts with the service's host, and one carrying
  // user info are opened externally. file, javascript, data and a foreign blob are refused. With
  // redirect set, the app or service window may follow to a foreign https page, and from there
  // move within it or back to the service or the app, though still not to file:.
  for (const auto& [window, url, redirect, action] : cases)
    EXPECT_EQ(policy.navigation(*window, url, redirect), action) << window->origin << " → " << url;

  // Events reach only callers on the app origin with an admitted label; a service page, an empty
  // origin and the devtools label get none.
  EXPECT_TRUE(policy.deliversEvents(app));
  EXPECT_TRUE(policy.deliversEvents({"window-2", kApp, Frame::Top}));
  EXPECT_FALSE(policy.deliversEvents(service));
  EXPECT_FALSE(policy.deliversEvents({"main", "", Frame::Top}));
  EXPECT_FALSE(policy.deliversEvents({"devtools", kApp, Frame::Top}));

  // A development build's service is its loopback origin over plain http, exactly.
  CallerPolicy development(kApp, "http://127.0.0.1:8787");
  EXPECT_EQ(development.navigation(app, "http://127.0.0.1:8787/x", false), Allow);
  EXPECT_EQ(development.navigation(app, "http://127.0.0.1:9999/x", false), OpenExternally);
}

}  // namespace
}  // namespace quenby
