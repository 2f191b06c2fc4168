// The host's file cache and media downloads: cached pictures into image elements, pictures and audio
// from the web, and wiping the app's data.
#include <cctype>

#include "framework/core/bramik.h"
#include "framework/core/resample.h"
#include "platform/log.h"
#include "platform/culture.h"

namespace {
// Pictures come from the web only; audio may also be a local file the user chose. Any other scheme
// (data:, qrc:, a local file named by the server) is not fetched.
bool fetchable(const std::string& address, bool allow_file) {
    // The scheme: a letter, then letters, digits, "+", "-" or ".", up to the first ":".
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme == "http" || scheme == "https" || (allow_file && scheme == "file");
}

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

bool Bramik::save_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return services_.files.save(name, bytes);
}

void Bramik::delete_file(const std::string& name) { services_.files.remove(name); }

bool Bramik::check_file_exist(const std::string& name) const { return services_.files.exists(name); }

Image Bramik::ResampleAndCrop(const Image& source, int target_width, int target_height) {
    return ::ResampleAndCrop(source, target_width, target_height);
}

PictureRef Bramik::to_picture(Image image) { return std::make_shared<const Picture>(std::move(image)); }

std::optional<Image> Bramik::read_cached_image(const std::string& name) const {
    if (!services_.files.exists(name)) return std::nullopt;
    auto bytes = services_.files.read(name);
    if (!bytes) return std::nullopt;
    return Image::decode(*bytes);  // a damaged file leaves the element as it was, like a missing one
}

void Bramik::load_file_img(const std::string& name, const ImageElement& element) {
    auto img = read_cached_image(name);
    if (!img) return;
    element.set_picture(to_picture(std::move(*img)));
    element.set_color({1, 1, 1, 1});
}

void Bramik::load_file_img(const std::string& name, const RawImage& picture_object) {
    load_file_img(name, static_cast<const ImageElement&>(picture_object));
}

void Bramik::load_file_img(const std::string& name, const ImageElement& element, int crop_size) {
    auto img = read_cached_image(name);
    if (!img) return;
    element.set_picture(to_picture(::ResampleAndCrop(*img, crop_size, crop_size)));
    element.set_color({1, 1, 1, 1});
}

namespace {
// A picture's request, or none (logged) when the address is not a web address.
std::unique_ptr<HttpRequest> request_picture(Http& http, const std::string& address) {
    if (fetchable(address, false)) return http.get(address);
    log_line("Picture download refused: not a web address");
    return nullptr;
}

// The finished request's picture, or none: the failure or the decoder has said why.
std::optional<Image> picture_of(const HttpRequest& request) {
    if (request.succeeded()) return Image::decode(bytes_of(request.text()));
    log_line(request.error());
    return std::nullopt;
}
}  // namespace

// Each routine below waits for its own request; the request is released when the routine ends or is
// stopped, and a stopped routine touches neither its element nor a callback.

Routine Bramik::get_img_form_url(std::string address, ImageElement element) {
    const std::unique_ptr<HttpRequest> request = request_picture(services_.http, address);
    if (!request) co_return;
    co_await finished(*request);
    auto img = picture_of(*request);
    if (!img) co_return;
    element.set_picture(to_picture(std::move(*img)));
    element.set_color({1, 1, 1, 1});
}

Routine Bramik::get_icon_form_url(std::string address, ActionPicture done) {
    const std::unique_ptr<HttpRequest> request = request_picture(services_.http, address);
    if (!request) co_return;
    co_await finished(*request);
    if (!request->succeeded()) {
        log_line(request->error());
        co_return;
    }
    auto img = Image::decode_fitted(bytes_of(request->text()), kIconBox, kIconBox, kMaxIconPixels);
    if (!img) co_return;
    // One picture shared by every element: rows of one address hold its pixels once.
    done(to_picture(std::move(*img)));
}

Routine Bramik::download_img_form_url(std::string address) {
    std::optional<Image> img;
    if (const std::unique_ptr<HttpRequest> request = request_picture(services_.http, address)) {
        co_await finished(*request);
        img = picture_of(*request);
    }
    if (act_server_download_img) {
        auto callback = act_server_download_img;  // the callback may start another download
        callback(img);
    }
}

Routine Bramik::get_img_form_url(std::string address, ImageElement element, std::string file_name) {
    if (address.empty()) co_return;
    const std::unique_ptr<HttpRequest> request = request_picture(services_.http, address);
    if (!request) co_return;
    co_await finished(*request);
    auto img = picture_of(*request);
    if (!img) co_return;
    const std::vector<std::uint8_t> png = img->encode_png();
    element.set_picture(to_picture(std::move(*img)));
    save_file(file_name, png);
}

void Bramik::get_img(const std::string& address, const ImageElement& element) { start(get_img_form_url(address, element)); }

void Bramik::get_icon(const std::string& address, std::vector<ImageElement> elements) {
    get_icon(address, ActionPicture(*this, [elements = std::move(elements)](const PictureRef& picture) {
                 for (const ImageElement& element : elements) {
                     element.set_picture(picture);
                     element.set_color({1, 1, 1, 1});
                 }
             }));
}

void Bramik::get_icon(const std::string& address, ActionPicture done) { start(get_icon_form_url(address, std::move(done))); }

void Bramik::get_img(const std::string& address, ActionImage action) {
    act_server_download_img = std::move(action);
    start(download_img_form_url(address));
}

void Bramik::get_mp3(const std::string& address, ActionAudio action) {
    act_server_download = std::move(action);
    show_loading_with_process_bar();
    slider_loading.set_value(0);
    start(get_mp3_form_url(address));
}

Routine Bramik::get_mp3_form_url(std::string address) {
    std::unique_ptr<HttpRequest> request;
    std::optional<LoadingRequest> waited_for;
    if (fetchable(address, true)) {
        request = services_.http.get(address);
        waited_for.emplace(*this, *request);  // a back key that closes the panel gives up on it
    }
    // The bar follows the download frame by frame; the frames, and so the back key, go on meanwhile.
    while (request && !request->finished()) {
        slider_loading.set_value(request->progress());
        co_await next_frame();
    }
    if (waited_for && waited_for->cancelled) co_return;
    if (request) slider_loading.set_value(request->progress());
    hide_loading();
    if (request && request->failure() == HttpFailure::TooLarge) {
        // Not silence: the person would wait for a track that never comes.
        const Prefs& p = services_.prefs;
        show_msg(tr_text(p, "download_too_large_title", "Download"),
                 tr_text(p, "download_too_large", "This file is larger than the " +
                                                      std::to_string(Http::kMaxAnswerBytes >> 20) +
                                                      " MiB a download may be, so it was not downloaded."),
                 Msg_Icon::Error);
        co_return;
    }
    if (!request || !request->succeeded()) co_return;
    if (act_server_download) {
        auto callback = act_server_download;
        callback(*request);
    }
}

void Bramik::delete_all_data() {
    // Looked up before anything is deleted, so the message is in the language in use.
    show_msg(tr_text(services_.prefs, "delete_all_data", "Clear all application data"),
             tr_text(services_.prefs, "delete_all_data_success", "Erase all settings settings and app data successfully!"),
             Msg_Icon::Success);
    delete_file("avatar");
    if (auto r = services_.prefs.delete_all(); !r) {
        // Nothing may claim success over settings that are still there.
        show_msg(tr_text(services_.prefs, "delete_all_data", "Clear all application data"),
                 [&] {
                     const std::string text =
                         tr_text(services_.prefs, "delete_all_data_failed", "The app data could not be erased: ");
                     return text + isolated_in(text, r.error());
                 }(),
                 Msg_Icon::Error);
        log_line("Delete all data failed: " + r.error());
        return;
    }
    delete_file("lang_icon");
    if (type_app == TypeApp::Game) delete_file("music_bk");
    // What components hold of the store in memory or on screen goes with it (the texts of the pack).
    event_after_delete_all_data.invoke();
    if (is_develop()) log_line("Delete All Data Success!!!");
}
