#include "updates/curl_update_transport.h"

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <memory>

#include "core/brand.h"

namespace orvanta {
namespace {

struct Download {
    std::string body;
    std::size_t limit = 0;
    bool tooLarge = false;
    long status = 0;
    CURL* curl = nullptr;
};

size_t receive(char* data, size_t size, size_t count, void* user) {
    auto* download = static_cast<Download*>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(download->curl, CURLINFO_RESPONSE_CODE, &status);
    // The body of a redirect or an error is not what was asked for; it is dropped unread.
    if (status < 200 || status > 299)
        return bytes;
    if (download->body.empty()) {
        curl_off_t announced = -1;
        curl_easy_getinfo(download->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > static_cast<curl_off_t>(download->limit)) {
            download->tooLarge = true;
            return 0;
        }
        if (announced > 0)
            download->body.reserve(static_cast<size_t>(announced));
    }
    if (bytes > download->limit - download->body.size()) {
        download->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    download->body.append(data, bytes);
    return bytes;
}

struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The transfer, run step by step so that a cancel is seen within a tenth of a second whatever the
// transfer waits for (a connection, a handshake, an answer).
CURLcode perform(CURL* handle, const std::atomic<bool>* cancel) {
    if (cancel == nullptr)
        return curl_easy_perform(handle);
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    for (int running = 1; running > 0;) {
        if (cancel->load()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0 && curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int queued = 0;
            if (const CURLMsg* message = curl_multi_info_read(multi.get(), &queued);
                message != nullptr && message->msg == CURLMSG_DONE)
                code = message->data.result;
        }
    }
    curl_multi_remove_handle(multi.get(), handle);
    return code;
}

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

std::expected<std::string, UpdateTransportError> CurlUpdateTransport::fetch(const WebAddress& first,
                                                                            std::size_t limit) {
    WebAddress url = first;
    for (int hop = 0; hop <= maxRedirects; ++hop) {
        if (cancel_ && cancel_->load())
            return std::unexpected(UpdateTransportError::failed);
        if (!UpdateChecker::isTrusted(url))
            return std::unexpected(UpdateTransportError::failed);
        std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
        if (!curl)
            return std::unexpected(UpdateTransportError::failed);
        CURL* handle = curl.get();
        std::unique_ptr<curl_slist, ListDeleter> headers;
        for (const std::string& header :
             {"User-Agent: " + std::string(Brand::name), std::string("Accept-Language: *")}) {
            curl_slist* grown = curl_slist_append(headers.get(), header.c_str());
            if (!grown)
                return std::unexpected(UpdateTransportError::failed);
            (void)headers.release();
            headers.reset(grown);
        }
        std::unique_ptr<curl_slist, ListDeleter> connectTo;
        Download download;
        download.limit = limit;
        download.curl = handle;
        curl_easy_setopt(handle, CURLOPT_URL, url.text.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
        // The bytes counted are the bytes sent: nothing is decoded on the way.
        curl_easy_setopt(handle, CURLOPT_HTTP_CONTENT_DECODING, 0L);
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
        // No byte for the request time-out ends the transfer, and so does the resource time-out.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, resourceTimeoutSeconds);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &receive);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
        if (route_) {
            curl_easy_setopt(handle, CURLOPT_CAINFO, route_->certificateAuthorityFile.c_str());
            curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
            const std::string line = std::string(Brand::updateHost) + ":443:" + route_->address;
            connectTo.reset(curl_slist_append(nullptr, line.c_str()));
            curl_easy_setopt(handle, CURLOPT_CONNECT_TO, connectTo.get());
        }
        const CURLcode code = perform(handle, cancel_.get());
        if (download.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return std::unexpected(UpdateTransportError::tooLarge);
        // The body stopped short of its announced length, or the connection broke once bytes came.
        if (code == CURLE_PARTIAL_FILE || (code == CURLE_RECV_ERROR && !download.body.empty()))
            return std::unexpected(UpdateTransportError::unfinished);
        if (code != CURLE_OK)
            return std::unexpected(UpdateTransportError::failed);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status <= 299)
            return std::move(download.body);
        if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
            return std::unexpected(UpdateTransportError::failed);
        char* location = nullptr;
        curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
        if (!location)
            return std::unexpected(UpdateTransportError::failed);
        auto next = WebAddress::parse(location);
        if (!next)
            return std::unexpected(UpdateTransportError::failed);
        url = std::move(*next);
    }
    return std::unexpected(UpdateTransportError::failed);
}

}  // namespace orvanta
