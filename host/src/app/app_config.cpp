/*
 * Assembles the run's configuration: build constants, the service address, the asset table
 * embedded in the executable, and a Content-Security-Policy derived from the app origin, the
 * service origin and the table's script hashes. buildConfigurationOrExit does this work on a
 * thread it creates and hands it a Job that carries the input in and the result or error message
 * out. The caller blocks in pthread_join, so the Job on its stack outlives the thread. Any failure
 * ends the process rather than returning a partial configuration.
 */
#include "app/app_config.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/build_config.h"
#include "assets/csp.h"
#include "http/url_scope.h"

// Start and end of the asset blob embedded in the executable; their difference is the blob's
// length in bytes.
extern "C" const char quenby_asset_blob[];
extern "C" const char quenby_asset_blob_end[];

namespace quenby {
namespace {

// Fills the configuration from build constants and the embedded asset table, then derives the
// Content-Security-Policy from the app origin, the service origin and the table's script hashes.
AppConfig buildConfiguration(const std::string& serviceUrl) {
  AppConfig config;
  config.productName = build::kProductName;
  config.version = build::kVersion;
  config.identifier = build::kIdentifier;
  config.serviceUrl = serviceUrl.empty() ? build::kServiceUrl : serviceUrl;
  while (!config.serviceUrl.empty() && config.serviceUrl.back() == '/') config.serviceUrl.pop_back();
  config.appOrigin = kAppOrigin;
  config.mainWindow.label = "main";
  config.mainWindow.path = "/";
  config.mainWindow.title = build::kProductName;
  config.assets =
      std::make_unique<AssetTable>(std::string_view(quenby_asset_blob, quenby_asset_blob_end - quenby_asset_blob));
  // Refused here because resolve falls back to /index.html for every unknown path; a table without
  // it would answer nothing.
  if (!config.assets->find("/index.html"))
    throw std::runtime_error("the asset table has no entry document /index.html");
  UrlScope scope(config.serviceUrl, build::kWebDomain);
  config.contentSecurityPolicy =
      contentSecurityPolicy(config.appOrigin, scope.serviceOrigin(), config.assets->scriptHashes());
  return config;
}

// Shared by the two threads: the configuration thread writes config or error, and the caller reads
// them only after pthread_join.
struct Job {
  std::string serviceUrl;
  AppConfig config;
  std::string error;
};

}  // namespace

AppConfig buildConfigurationOrExit(const std::string& serviceUrl) {
  Job job;
  job.serviceUrl = serviceUrl;
  pthread_attr_t attributes;
  pthread_t thread;
  // The && chain short-circuits, so a failing attribute call skips thread creation and leaves
  // started false.
  bool started = pthread_attr_init(&attributes) == 0 && pthread_attr_setstacksize(&attributes, 8 * 1024 * 1024) == 0 &&
                 pthread_create(
                     &thread, &attributes,
                     [](void* data) -> void* {
                       auto* job = static_cast<Job*>(data);
                       // Exceptions are caught inside the thread because one escaping the thread
                       // function would terminate the process before the message is printed.
                       try {
                         job->config = buildConfiguration(job->serviceUrl);
                       } catch (const std::exception& error) {
                         job->error = error.what();
                       }
                       return nullptr;
                     },
                     &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    std::fprintf(stderr, "quenby: cannot start the configuration thread\n");
    std::exit(101);
  }
  // The join orders the thread's writes to job before the reads below.
  pthread_join(thread, nullptr);
  if (!job.error.empty()) {
    std::fprintf(stderr, "quenby: cannot build the configuration: %s\n", job.error.c_str());
    std::exit(101);
  }
  return std::move(job.config);
}

}  // namespace quenby
