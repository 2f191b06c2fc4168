#include "framework/core/bramik_ads.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "framework/core/bramik_links.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/outside_link.h"

namespace {
// The icon is shown at up to 120 points; 2.5 pixels a point is all a phone's screen shows of it.
constexpr int kIconPixels = 300;

bool web_address(const std::string& address) {
    auto starts = [&](std::string_view prefix) {
        if (address.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    return starts("https://") || starts("http://");
}

// What the panel shows of one answer; none when the answer is not a promotion.
struct Promotion {
    std::string name, tip, url, icon;
};

std::optional<Promotion> read_promotion(const std::string& data) {
    const std::optional<json::Value> answer = json::parse(data, "Promotion");
    if (!answer || !answer->is_object()) {
        log_line("Promotion: the answer is not an object; nothing is shown");
        return std::nullopt;
    }
    Promotion p;
    for (auto [name, into] : {std::pair{"name", &p.name}, {"tip", &p.tip}, {"url", &p.url}}) {
        std::optional<std::string> text = json::member_text(*answer, name);
        if (!text) {
            log_line(std::string("Promotion: the answer has no \"") + name + "\"; nothing is shown");
            return std::nullopt;
        }
        *into = std::move(*text);
    }
    // The panel holds the person for ten seconds for the sake of this link: one the app would not open
    // is not worth it.
    if (const std::string why = outside_link_refusal(p.url); !why.empty()) {
        log_line("Promotion: the download link is not one the app opens (" + why + "); nothing is shown");
        return std::nullopt;
    }
    p.icon = json::member_text_or_empty(*answer, "icon");
    return p;
}
}  // namespace

Bramik_ads::Bramik_ads(Services& services, SceneObject& /*self*/) : Component(&services.loop), services_(services) {}

void Bramik_ads::bind(Binder& b) {
    host_ = b.component<Bramik>("Bramik", "Bramik_ads");
    // Made on its first showing (a promotion the server answered).
    panel_ads = b.lazy(*this, "panel_ads", [this](Binder& panel) {
        txt_ads_product_title = panel.get<Text>("txt_ads_product_title");
        txt_ads_product_tip = panel.get<Text>("txt_ads_product_tip");
        pic_img_ads = panel.get<ImageElement>("pic_img_ads");
        anim_img_ads = panel.animation("anim_img_ads");
        slider_timer_ads = panel.get<ProgressBar>("slider_timer_ads");
        button_close_ads = panel.get<Button>("hide_ads");
        button_close_ads.on_click(*this, [this] { hide_ads(); });
        panel.get<Button>("btn_ads_download_app").on_click(*this, [this] { btn_ads_download_app(); });
        icon_template_ = pic_img_ads.picture();
        icon_template_color_ = pic_img_ads.color();
    });
    if (!host_) return;
    // Whatever closes the panel stops its timer with it, so the back key is held only while the panel
    // holds the person.
    host_->register_panel(panel_ads, {.user_works_in = false, .gives_way_to_list_box = false,
                                      .on_close = Action(*this, [this] { stop_timer(); })});
}

void Bramik_ads::show_ads() {
    if (!host_) return;
    host_->send(host_->frm_act("load_ads"), ActionText(*this, [this](const std::string& data) { act_show_ads(data); }));
}

void Bramik_ads::act_show_ads(const std::string& data) {
    if (!host_) return;
    // Checked whole before anything shows: a broken answer leaves no earlier answer's texts or link.
    std::optional<Promotion> p = read_promotion(data);
    if (!p) {
        url_ads_download.clear();  // nothing of the app before may be opened in its name
        return;
    }
    Bramik& b = *host_;
    panel_ads.make();  // filled before it shows
    ++shown_;
    b.Canvas_bramik.set_active(true);
    anim_img_ads.set_running(true);
    b.is_show_ads = true;
    timer_ads_ = 0;
    slider_timer_ads.set_value(0);
    panel_ads.set_active(true);
    button_close_ads.set_active(false);
    txt_ads_product_title.set_text(p->name);
    txt_ads_product_tip.set_text(p->tip);
    url_ads_download = std::move(p->url);
    // Until this app's icon arrives the panel shows its own picture, not the icon of the app before.
    pic_img_ads.set_picture(icon_template_);
    pic_img_ads.set_color(icon_template_color_);
    if (!p->icon.empty()) start(get_icon_ads(std::move(p->icon), shown_));
}

Routine Bramik_ads::get_icon_ads(std::string address, std::uint64_t shown) {
    if (!web_address(address)) {
        log_line("Promotion: the icon is not a web address");
        co_return;
    }
    const std::unique_ptr<HttpRequest> request = services_.http.get(address, host_ ? host_->request_timeout_s : 0);
    co_await finished(*request);
    if (!request->succeeded()) {
        log_line(request->error());
        co_return;
    }
    const std::string& body = request->text();
    std::optional<Image> img = Image::decode_fitted({body.begin(), body.end()}, kIconPixels, kIconPixels, Bramik::kMaxIconPixels);
    // Another answer shown since: this icon is not its app's.
    if (!img || shown != shown_) co_return;
    pic_img_ads.set_picture(Bramik::to_picture(std::move(*img)));
    pic_img_ads.set_color({1, 1, 1, 1});
}

void Bramik_ads::update(float dt) {
    if (!host_ || !host_->is_show_ads) return;
    if (!panel_ads.active()) {
        // Hidden by something that went round the registry: nothing holds the person any more.
        stop_timer();
        return;
    }
    timer_ads_ += dt * 0.1f;
    slider_timer_ads.set_value(timer_ads_);
    if (timer_ads_ >= 1.0f) {
        anim_img_ads.set_running(false);
        button_close_ads.set_active(true);
        host_->is_show_ads = false;
    }
}

void Bramik_ads::stop_timer() {
    if (!host_ || !host_->is_show_ads) return;
    host_->is_show_ads = false;
    anim_img_ads.set_running(false);
}

void Bramik_ads::hide_ads() {
    if (!host_) return;
    stop_timer();
    host_->hide_all_panel();
}

void Bramik_ads::btn_ads_download_app() {
    // The link came from the server: through the outside-link opener, a refusal shown.
    if (host_) open_tapped_link(*host_, url_ads_download, "Bramik_ads");
}
