#include "engine/platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/shared_library.h"

namespace engine {
namespace {

std::unique_ptr<HttpClient>& process_client() {
  static std::unique_ptr<HttpClient> client;
  return client;
}

// libcurl, opened the first time the game makes a client rather than linked: most runs never
// go online, and loading the library with the 25 more it needs cost every start about 9 ms, a
// sixth of what a bare window takes to start. Without it, requests fail like unstartable ones.
struct Curl {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL* easy) = nullptr;
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode code) = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_cleanup)(CURLM* multi) = nullptr;
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy) = nullptr;
  CURLMcode (*multi_perform)(CURLM* multi, int* running) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM* multi, int* queued) = nullptr;
  const char* (*multi_strerror)(CURLMcode code) = nullptr;
  std::string error;  // why the library could not be used; empty when it can
};

Curl open_curl() {
  Curl c;
  SharedLibrary library("libcurl.so.4");
  library.find("curl_global_init", c.global_init);
  library.find("curl_easy_init", c.easy_init);
  library.find("curl_easy_cleanup", c.easy_cleanup);
  library.find("curl_easy_setopt", c.easy_setopt);
  library.find("curl_easy_getinfo", c.easy_getinfo);
  library.find("curl_easy_strerror", c.easy_strerror);
  library.find("curl_multi_init", c.multi_init);
  library.find("curl_multi_cleanup", c.multi_cleanup);
  library.find("curl_multi_add_handle", c.multi_add_handle);
  library.find("curl_multi_remove_handle", c.multi_remove_handle);
  library.find("curl_multi_perform", c.multi_perform);
  library.find("curl_multi_info_read", c.multi_info_read);
  library.find("curl_multi_strerror", c.multi_strerror);
  c.error = library.error();
  if (c.error.empty() && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    c.error = "libcurl did not start";
  }
  return c;
}

// Loaded and started once per process, on the first client (the game makes them on the main
// thread).
const Curl& curl() {
  static const Curl c = [] {
    Curl opened = open_curl();
    if (!opened.error.empty()) log_warning("http: " + opened.error + "; no request can be made");
    return opened;
  }();
  return c;
}

long milliseconds(double seconds) {
  // At least 1 ms: libcurl reads 0 as "no deadline", which a caller never means.
  return std::max(1L, static_cast<long>(std::lround(seconds * 1000)));
}

std::string too_large(std::size_t limit) {
  return "the answer is larger than " + std::to_string(limit) + " bytes";
}

}  // namespace

// One transfer. Lives in `transfers` from get() until it ends or is cancelled.
struct CurlTransfer {
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  HttpCallback done;
  std::size_t limit = 0;
  std::string body;
  bool over_limit = false;
  bool started = false;  // the multi handle took it
  char error[CURL_ERROR_SIZE] = {};
};

struct CurlHttpClient::Impl {
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<CurlTransfer>> transfers;
  HttpRequestId next_id = 1;

  static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlTransfer*>(user);
    const std::size_t n = size * count;
    if (n > t->limit - t->body.size()) {
      // Stop reading here: the rest of a huge answer is never taken in.
      t->over_limit = true;
      return 0;
    }
    t->body.append(data, n);
    return n;
  }

  void drop(CurlTransfer& t) {
    if (t.started) curl().multi_remove_handle(multi, t.easy);
    if (t.easy) curl().easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  [[nodiscard]] static HttpResponse response_of(CurlTransfer& t, CURLcode code) {
    HttpResponse r;
    curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.over_limit || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = too_large(t.limit);
    } else if (code != CURLE_OK) {
      r.error = t.error[0] != '\0' ? std::string(t.error) : curl().easy_strerror(code);
    } else if (r.status >= 400) {
      r.error = "HTTP " + std::to_string(r.status);
    }
    if (r.ok()) r.body = std::move(t.body);
    return r;
  }
};

CurlHttpClient::CurlHttpClient() : impl_(std::make_unique<Impl>()) {
  if (curl().error.empty()) impl_->multi = curl().multi_init();
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& t : impl_->transfers) impl_->drop(*t);
  if (impl_->multi) curl().multi_cleanup(impl_->multi);
}

HttpRequestId CurlHttpClient::get(HttpRequest request, HttpCallback done) {
  auto t = std::make_unique<CurlTransfer>();
  t->id = impl_->next_id++;
  t->done = std::move(done);
  t->limit = request.max_body_bytes;
  if (!impl_->multi) {
    // Without libcurl the request ends at the next poll, as one that could not be started.
    const HttpRequestId id = t->id;
    impl_->transfers.push_back(std::move(t));
    return id;
  }
  const Curl& lib = curl();
  t->easy = lib.easy_init();
  CURL* e = t->easy;
  lib.easy_setopt(e, CURLOPT_URL, request.url.c_str());
  lib.easy_setopt(e, CURLOPT_HTTPGET, 1L);
  lib.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
  lib.easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  // No signals: deadlines must not raise SIGALRM in a process that has other things to do.
  lib.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connect_timeout));
  lib.easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(request.total_timeout));
  // An answer that announces its size is refused before its body; one that does not is cut off
  // by the write callback.
  lib.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes));
  lib.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::write);
  lib.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  lib.easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  lib.easy_setopt(e, CURLOPT_PRIVATE, t.get());
  const HttpRequestId id = t->id;
  const CURLMcode added = lib.multi_add_handle(impl_->multi, e);
  t->started = added == CURLM_OK;
  if (!t->started) {
    // Reported from the next poll like any other failure, so callers see one path.
    log_warning(std::string("http: cannot start ") + request.url + ": " +
                lib.multi_strerror(added));
  }
  impl_->transfers.push_back(std::move(t));
  return id;
}

void CurlHttpClient::cancel(HttpRequestId id) {
  auto& list = impl_->transfers;
  const auto it =
      std::find_if(list.begin(), list.end(), [id](const auto& t) { return t->id == id; });
  if (it == list.end()) return;
  impl_->drop(**it);
  list.erase(it);
}

void CurlHttpClient::poll() {
  // Nothing to do is the common case: every frame of a game that is not waiting for an answer.
  if (impl_->transfers.empty()) return;
  int running = 0;
  if (impl_->multi) curl().multi_perform(impl_->multi, &running);

  // Collect first, call later: a callback may start or cancel requests, which changes the list.
  std::vector<std::pair<HttpRequestId, HttpResponse>> ended;
  int queued = 0;
  while (CURLMsg* msg = impl_->multi ? curl().multi_info_read(impl_->multi, &queued) : nullptr) {
    if (msg->msg != CURLMSG_DONE) continue;
    CurlTransfer* t = nullptr;
    curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (t) ended.emplace_back(t->id, Impl::response_of(*t, msg->data.result));
  }
  // A transfer that the multi handle refused never produces a message: end it here.
  for (auto& t : impl_->transfers) {
    if (!t->started) {
      HttpResponse r;
      r.error = "the request could not be started";
      ended.emplace_back(t->id, std::move(r));
    }
  }
  for (auto& [id, response] : ended) {
    auto& list = impl_->transfers;
    const auto it =
        std::find_if(list.begin(), list.end(), [id = id](const auto& t) { return t->id == id; });
    if (it == list.end()) continue;  // cancelled by an earlier callback of this poll
    HttpCallback done = std::move((*it)->done);
    impl_->drop(**it);
    list.erase(it);
    if (done) done(response);
  }
}

std::size_t CurlHttpClient::in_flight() const {
  return impl_->transfers.size();
}

HttpRequestId ScriptedHttpClient::get(HttpRequest request, HttpCallback done) {
  const HttpRequestId id = next_id_++;
  requests_.push_back({id, std::move(request)});
  pending_.push_back({id, std::move(done), auto_answer});
  return id;
}

void ScriptedHttpClient::cancel(HttpRequestId id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

void ScriptedHttpClient::poll() {
  std::vector<std::pair<HttpRequestId, HttpResponse>> ready;
  for (const Pending& p : pending_) {
    if (p.response) ready.emplace_back(p.id, *p.response);
  }
  for (auto& [id, response] : ready) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [id = id](const Pending& p) { return p.id == id; });
    if (it == pending_.end()) continue;
    HttpCallback done = std::move(it->done);
    pending_.erase(it);
    if (done) done(response);
  }
}

bool ScriptedHttpClient::answer(HttpRequestId id, HttpResponse response) {
  for (Pending& p : pending_) {
    if (p.id == id) {
      p.response = std::move(response);
      return true;
    }
  }
  return false;
}

bool ScriptedHttpClient::answer_last(HttpResponse response) {
  if (pending_.empty()) return false;
  pending_.back().response = std::move(response);
  return true;
}

HttpClient& http_client() {
  auto& client = process_client();
  if (!client) client = std::make_unique<CurlHttpClient>();
  return *client;
}

std::unique_ptr<HttpClient> set_http_client(std::unique_ptr<HttpClient> client) {
  auto previous = std::move(process_client());
  process_client() = std::move(client);
  return previous;
}

}  // namespace engine
