/*
 * Fetches the update package into memory, trying the release's own url first and then the same
 * path on each base. A candidate that fails before any response head leads to the next one; once
 * one has answered, its result is final, be it a package, an error status or a body cut off
 * midway.
 */
#include "services/update_download.hpp"

#include <optional>
#include <utility>

#include "services/update_install.hpp"
#include "transport/http_client.hpp"

namespace dudovevo {

std::string update_url_path(std::string_view url) {
    // "https:", "", the host, then the rest: at most four pieces.
    std::size_t at = 0;
    // With the one-letter host h and the file a.zip behind https, the slashes stand at 6, 7 and 9,
    // so at ends as 10 and "/a.zip" is returned.
    for (int piece = 0; piece < 3; ++piece) {
        const std::size_t slash = url.find('/', at);
        if (slash == std::string_view::npos) return {};
        at = slash + 1;
    }
    return "/" + std::string(url.substr(at));
}

std::vector<std::string> update_download_candidates(std::string_view url,
                                                    const std::vector<std::string>& bases) {
    std::vector<std::string> out{std::string(url)};
    const std::string path = update_url_path(url);
    for (const std::string& base : bases) {
        std::string candidate = base + path;
        if (candidate != url) out.push_back(std::move(candidate));
    }
    return out;
}

std::string download_status_error(int status) {
    std::string text = status_text(status);
    // A text equal to the bare number means that the code has no phrase.
    if (text == std::to_string(status)) text += " <unknown status code>";
    return "загрузка: HTTP " + text;
}

boost::asio::awaitable<Result<std::string>> download_update_package(std::vector<std::string> candidates,
                                                                    std::shared_ptr<UpdateState> state) {
    std::string last_error = "no download address";
    for (const std::string& candidate : candidates) {
        // The progress callback hears of the head before any body byte: a failure after that was
        // an answer, and ends the search.
        auto answered = std::make_shared<bool>(false);
        HttpRequest request;
        request.method = "GET";
        request.url = candidate;
        request.timeout = kUpdateDownloadTimeout;
        request.body_limit = kMaxUpdatePackageBytes;
        // The length stated must be the length counted.
        request.headers.emplace_back("Accept-Encoding", "identity");
        request.on_body_progress = [state, answered](std::size_t received,
                                                     std::optional<std::uint64_t> stated) {
            *answered = true;
            // Without a length, or with 0, there is nothing to divide by and progress keeps its
            // value; 512 of 2048 bytes gives 0.25.
            if (!stated || *stated == 0) return;
            const float fraction = static_cast<float>(received) / static_cast<float>(*stated);
            state->with_lock([fraction](UpdateFields& f) { f.progress = fraction; });
        };
        const std::shared_ptr<HttpClient> client = build_http_client(std::nullopt);
        Result<HttpResponse> response = co_await client->send(std::move(request));
        if (!response) {
            if (*answered) co_return Error{"загрузка: " + response.error().text};
            last_error = response.error().text;
            continue;
        }
        // A 404 ends the search too: only candidates that gave no answer are passed over.
        if (response->status < 200 || response->status > 299)
            co_return Error{download_status_error(response->status)};
        co_return std::move(response->body);
    }
    // Carries the last candidate's error; the initial text is left only if the list was empty.
    co_return Error{"загрузка: " + last_error};
}

}  // namespace dudovevo
