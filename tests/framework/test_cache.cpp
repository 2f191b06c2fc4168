// Image decoding of untrusted bytes, the file cache with the cached-picture loads, the picture and
// audio downloads against a loopback server, and wiping all data.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "framework/core/resample.h"
#include "framework/services/bramik_lang.h"
#include "support/media_support.h"
#include "support/loopback_server.h"

using namespace media_test;

namespace {
// Computes the checksum PNG puts at the end of a chunk: the reflected CRC-32, starting from all
// ones and inverted on return. It works bit by bit without a table, which is fast enough for the
// tiny chunks built here.
std::uint32_t crc32(const std::uint8_t* p, size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in for set bits without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Appends one PNG chunk to out: a big-endian length, the four type letters, the data and the
// checksum. type must point to at least four characters. Empty data is allowed: IEND comes out as
// 12 bytes, namely a zero length, the type and the CRC.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    auto be32 = [&out](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
    };
    be32(static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the PNG checksum covers the type and the data but
    // not the length. Move this up and decoders would see a bad CRC.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(crc32(out.data() + start, out.size() - start));
}

// A well-formed PNG header announcing a picture of w x h RGBA pixels, with next to no pixel data.
std::vector<std::uint8_t> png_header_only(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    // Width then height, high byte first, as the PNG header wants them: 20000 becomes 00 00 4E 20.
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> s));
    // Eight bits per channel and colour type 6, which is RGBA, then zeros for the compression,
    // filter and interlace fields. With the eight size bytes this makes the 13 bytes an IHDR must
    // have.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk(out, "IEND", {});
    return out;
}

// Returns the leading part of b, keep being a fraction from 0 to 1. The length is rounded down, so
// 0.5 of 101 bytes leaves 50. b is taken by value, so the caller's picture stays whole for further
// cases.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> b, double keep) {
    b.resize(static_cast<size_t>(static_cast<double>(b.size()) * keep));
    return b;
}
}  // namespace

TEST(ImageDecode, PngAndJpegDecodeAndBadDataIsRefusedWithAReason) {
    const Image img = gradient(64, 48);
    const auto png = img.encode_png();
    const auto jpeg = jpeg_of(img);
    auto good = Image::decode(png);
    ASSERT_TRUE(good);
    // PNG is lossless, so the pixels must match exactly; the JPEG below is checked by its size and
    // one corner, with a tolerance of 12.
    EXPECT_EQ(good->pixels(), img.pixels());
    auto lossy = Image::decode(jpeg);
    ASSERT_TRUE(lossy);
    EXPECT_EQ(lossy->width(), 64);
    EXPECT_EQ(lossy->height(), 48);
    EXPECT_NEAR(lossy->pixel(63, 0).r, 255, 12);  // bottom row, right end: red full, green none
    EXPECT_NEAR(lossy->pixel(63, 0).g, 0, 12);

    // logged is a piece of the line the decoder must log, so a case passes when the refusal has
    // the right reason, not merely when there is one.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* logged;
    };
    // The end marker of a JPEG is two bytes, hence the fraction (size - 2) / size. Should rounding
    // take one byte more, the marker is still gone. The two size cases trip different limits:
    // 20000 x 20000 is 400 million pixels, while 60000 x 10 is just 600,000 and is refused for its
    // long side.
    const Case cases[] = {
        {"empty", {}, "not a PNG or JPEG"},
        {"text", {'<', 'h', 't', 'm', 'l', '>'}, "not a PNG or JPEG"},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, "not a PNG or JPEG"},
        {"PNG cut in half", cut(png, 0.5), "cut off"},
        {"PNG without its last bytes", cut(png, 0.99), "cut off"},
        {"JPEG cut in half", cut(jpeg, 0.5), "cut off"},
        {"JPEG without its end marker", cut(jpeg, (static_cast<double>(jpeg.size()) - 2) / static_cast<double>(jpeg.size())), "cut off"},
        {"20000 x 20000", png_header_only(20000, 20000), "20000 x 20000 pixels, too large"},
        {"60000 x 10", png_header_only(60000, 10), "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for every case, so that a line logged by an earlier one can't satisfy
        // this check.
        LogCapture log;
        EXPECT_FALSE(Image::decode(c.bytes));
        EXPECT_TRUE(log.has(c.logged)) << (log.lines.empty() ? "" : log.lines.back());
    }
    // Just within the limit, the header passes the check (the data then decides).
    LogCapture log;
    // 25 million pixels. The result is ignored on purpose, since the file holds next to no pixel
    // data; what counts is that the size isn't the complaint.
    Image::decode(png_header_only(5000, 5000));
    EXPECT_FALSE(log.has("too large"));
}

namespace {
class CacheTest : public SceneTest {
protected:
    void SetUp() override {
        start();
        // The pictures land in the list box's icon, made with its box.
        host().panel_box.make();
        ASSERT_TRUE(host().img_box_icon.valid());
    }
    std::filesystem::path file(const std::string& name) const { return std::filesystem::path(data_dir()) / name; }
    ImageElement element() { return host().img_box_icon; }
};
}  // namespace

TEST_F(CacheTest, PngAndJpegRoundTripThroughTheCache) {
    Bramik& b = host();
    const Image img = gradient(40, 30);
    const auto png = img.encode_png();
    b.save_file("avatar", png);
    EXPECT_TRUE(b.check_file_exist("avatar"));
    EXPECT_EQ(file_bytes(file("avatar")), png);  // the bytes as given, under the flat name

    const ImageElement el = element();
    // Black beforehand, so the check below proves that loading sets the colour back to white and
    // didn't just find it so.
    el.set_color({0, 0, 0, 1});
    b.load_file_img("avatar", el);
    ASSERT_TRUE(el.picture());
    EXPECT_EQ(el.picture()->image().pixels(), img.pixels());
    EXPECT_EQ(el.color(), (Color{1, 1, 1, 1}));

    b.save_file("img_photo_3", jpeg_of(img));
    b.load_file_img("img_photo_3", el);
    ASSERT_EQ(el.picture()->image().width(), 40);
    // Row 0 is the bottom one, so in a picture 30 high the top row is y = 29.
    EXPECT_NEAR(el.picture()->image().pixel(0, 29).g, 255, 12);  // top row: green full

    b.save_file("avatar", jpeg_of(gradient(8, 8)));  // replaced, not appended
    EXPECT_EQ(file_bytes(file("avatar")), jpeg_of(gradient(8, 8)));
    b.delete_file("avatar");
    EXPECT_FALSE(b.check_file_exist("avatar"));
    EXPECT_FALSE(std::filesystem::exists(file("avatar")));
    b.delete_file("avatar");  // deleting what is not there is no fault
}

// With a size as third argument the cached picture is cropped and scaled to a square, here 200 x
// 100 down to 50 x 50. The stored PNG loses nothing, so the result must equal ResampleAndCrop on
// the source pixel for pixel.
TEST_F(CacheTest, CropFormShowsTheResampledSquare) {
    const Image src = gradient(200, 100);
    host().save_file("img_photo_0", src.encode_png());
    const ImageElement el = element();
    host().load_file_img("img_photo_0", el, 50);
    ASSERT_TRUE(el.picture());
    EXPECT_EQ(el.picture()->image().width(), 50);
    EXPECT_EQ(el.picture()->image().pixels(), ResampleAndCrop(src, 50, 50).pixels());
}

// Three ways to fail: avatar was not saved, lang_icon is a PNG cut to 60 percent, and music_bk is
// neither PNG nor JPEG. Both the plain and the cropping form are tried on each.
TEST_F(CacheTest, AMissingOrDamagedFileLeavesTheElementAsItWas) {
    Bramik& b = host();
    const Image img = gradient(32, 32);
    b.save_file("lang_icon", cut(img.encode_png(), 0.6));
    b.save_file("music_bk", {'I', 'D', '3', 3, 0});
    const ImageElement el = element();
    const PictureRef before = el.picture();
    ASSERT_TRUE(before);
    // Red, because a load that resets the colour to white before it finds the file bad would
    // otherwise go unnoticed.
    el.set_color({1, 0, 0, 1});
    for (const char* name : {"avatar", "lang_icon", "music_bk"}) {
        b.load_file_img(name, el);
        b.load_file_img(name, el, 16);
        EXPECT_EQ(el.picture(), before) << name;
        EXPECT_EQ(el.color(), (Color{1, 0, 0, 1})) << name;
    }
}

// The names accepted are three fixed ones and img_photo_ followed by a plain decimal index without
// sign or leading zeros, up to 2147483647, the largest 32-bit int. One more, 2147483648, is
// refused.
TEST_F(CacheTest, OnlyTheFrameworksOwnFlatNamesAreUsed) {
    Bramik& b = host();
    const auto prefs_before = file_bytes(file("prefs.sqlite"));
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    for (const char* name : {"avatar", "lang_icon", "music_bk", "img_photo_0", "img_photo_17", "img_photo_2147483647"}) {
        b.save_file(name, bytes);
        EXPECT_TRUE(b.check_file_exist(name)) << name;
        EXPECT_EQ(file_bytes(file(name)), bytes) << name;
    }
    // The name with the zero byte is built with its length, 8, because a plain literal would end
    // at the zero and become the valid name avatar.
    const std::string bad[] = {"", "prefs.sqlite", "taximeter.log", "../avatar", "/tmp/avatar", "avatar/",
                               "img_photo_", "img_photo_01", "img_photo_-1", "img_photo_2147483648",
                               "img_photo_1/../../x", "lang_icon.png", std::string("avatar\0x", 8), "..", "."};
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        LogCapture log;
        b.save_file(name, bytes);
        EXPECT_TRUE(log.has("refused the file name"));
        EXPECT_FALSE(b.check_file_exist(name));
        // Deleting is tried with the refused names too; the checks after the loop show that
        // neither the settings file nor the real avatar was hit.
        b.delete_file(name);
    }
    EXPECT_EQ(file_bytes(file("prefs.sqlite")), prefs_before);
    EXPECT_TRUE(b.check_file_exist("avatar"));  // the refused "../avatar" and "avatar\0x" touched nothing
    // Where "../avatar" would have landed had the path been followed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data_dir()).parent_path() / "avatar"));
}

// Fills the settings, the language pack and the file cache, wipes, and then checks what went and
// what stayed. The index_img_photo key goes with the other settings although the photo files
// themselves remain.
TEST_F(CacheTest, DeleteAllDataKeepsPhotosWipesKeysAndBringsBackEnglish) {
    Bramik& b = host();
    ASSERT_TRUE((*SceneObject::find_component<Bramik_lang>("Bramik")).save_data_lang(R"({"caption_fare":"CƯỚC","begin":"Bắt đầu","delete_all_data":"Xoá dữ liệu",
        "delete_all_data_success":"Đã xoá"})"));
    ASSERT_TRUE(b.services().prefs.set_string("lang", "vi"));
    ASSERT_TRUE(b.services().prefs.set_float("price_per_km_val", 12.5f));
    ASSERT_TRUE(b.services().prefs.set_int("index_img_photo", 2));
    for (const char* name : {"avatar", "lang_icon", "img_photo_0", "img_photo_1", "music_bk"})
        b.save_file(name, gradient(4, 4).encode_png());
    // Finds the on-screen text for a key; key and emp run in parallel, so the same index serves
    // both. An unknown key gives a readable string, which makes the comparison fail with a clear
    // message.
    auto shown = [&](const std::string& key) {
        const auto& g = (*SceneObject::find_component<Bramik_lang>("Bramik")).app_texts;
        for (size_t i = 0; i < g.key.size(); ++i)
            if (g.key[i] == key) return g.emp[i].text();
        return std::string("(no such text)");
    };
    ASSERT_EQ(shown("caption_fare"), "CƯỚC");
    ASSERT_EQ(app().txt_btn_play.text(), "Bắt đầu");

    b.delete_all_data();
    EXPECT_TRUE(b.panel_msg.active());
    EXPECT_EQ(b.msg_title.text(), "Xoá dữ liệu");  // looked up before the pack went
    EXPECT_EQ(b.msg_txt.text(), "Đã xoá");
    EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_success);
    EXPECT_TRUE(b.services().prefs.all().empty());
    EXPECT_FALSE(b.check_file_exist("avatar"));
    EXPECT_FALSE(b.check_file_exist("lang_icon"));
    EXPECT_TRUE(b.check_file_exist("img_photo_0"));
    EXPECT_TRUE(b.check_file_exist("img_photo_1"));
    EXPECT_TRUE(b.check_file_exist("music_bk"));  // a plain app has no background music to forget
    EXPECT_EQ(shown("caption_fare"), "FARE");
    EXPECT_EQ(app().txt_btn_play.text(), "Begin");

    // Development mode says so in the log.
    start([](Options& o) { o.develop = true; });
    LogCapture log;
    // Goes through host() again and not through b, which was bound before this second start().
    host().delete_all_data();
    EXPECT_TRUE(log.has("Delete All Data Success!!!"));
}

namespace {
class DownloadTest : public SceneTest {
protected:
    void SetUp() override {
        start([this](Options& o) { o.server = server_.base_url(); });
        // The pictures land in the list box's icon, made with its box.
        host().panel_box.make();
        ASSERT_TRUE(host().img_box_icon.valid());
    }
    // The order matters. The gate is opened first so that no reply stays held, then the app is let
    // go while the server still runs, and the server stops last.
    void TearDown() override {
        server_.open_gate();
        rt_.reset();
        server_.stop();
    }
    LoopbackServer server_;
};
}  // namespace

TEST_F(DownloadTest, PictureIntoAnElementTheCallbackAndTheCache) {
    Bramik& b = host();
    const Image img = gradient(24, 16);
    server_.serve("/icon.png", as_text(img.encode_png()), "image/png");
    server_.serve("/photo.jpg", as_text(jpeg_of(img)), "image/jpeg");

    const ImageElement el = b.img_box_icon;
    // Black again, to see get_img set it to white; further down, the form with a file name must
    // leave blue as it is.
    el.set_color({0, 0, 0, 1});
    b.get_img(server_.url("/icon.png"), el);
    EXPECT_NE(el.picture()->image().width(), 24);  // the call returns at once
    settle();
    ASSERT_EQ(el.picture()->image().pixels(), img.pixels());
    EXPECT_EQ(el.color(), (Color{1, 1, 1, 1}));

    std::vector<std::optional<Image>> got;
    b.get_img(server_.url("/photo.jpg"), ActionImage(owner_, [&](const std::optional<Image>& i) { got.push_back(i); }));
    settle();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->width(), 24);

    // The form with a file name leaves the colour and stores the picture as PNG.
    el.set_color({0, 0, 1, 1});
    // get_img_form_url hands back a routine, which start() then runs.
    b.start(b.get_img_form_url(server_.url("/photo.jpg"), el, "avatar"));
    settle();
    EXPECT_EQ(el.color(), (Color{0, 0, 1, 1}));
    auto stored = Image::decode(file_bytes(std::filesystem::path(data_dir()) / "avatar"));
    ASSERT_TRUE(stored);
    // An exact match is fair even though the source was a JPEG: both sides come from the same
    // decoded pixels, and storing them as PNG loses nothing.
    EXPECT_EQ(stored->pixels(), el.picture()->image().pixels());
}

TEST_F(DownloadTest, EmptyAddressWithAFileNameDoesNothingAtAll) {
    Bramik& b = host();
    const ImageElement el = b.img_box_icon;
    const PictureRef before = el.picture();
    LogCapture log;
    b.start(b.get_img_form_url("", el, "avatar"));
    // Checked straight after start(), before any frame: the routine has to end at once and not
    // wait for something.
    EXPECT_EQ(b.running_routines(), 0u);
    settle();
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(el.picture(), before);
    EXPECT_FALSE(b.check_file_exist("avatar"));
}

TEST_F(DownloadTest, FailedOrBadPictureLogsLeavesTheElementAndCallsBackWithNone) {
    Bramik& b = host();
    const auto png = gradient(32, 32).encode_png();
    server_.serve("/text", "<html>not found</html>", "text/html");
    server_.serve("/cut.png", as_text(cut(png, 0.7)), "image/png");
    server_.serve("/huge.png", as_text(png_header_only(20000, 20000)), "image/png");
    struct Case {
        std::string path;
        const char* logged;
    };
    const Case cases[] = {{"/missing.png", "Not Found"}, {"/text", "not a PNG or JPEG"}, {"/cut.png", "cut off"},
                          {"/huge.png", "too large"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ImageElement el = b.img_box_icon;
        const PictureRef before = el.picture();
        LogCapture log;
        int calls = 0;
        // Starts as true, so that it can turn false only through a callback that brings no
        // picture.
        bool had_image = true;
        // The same address goes through all three forms: into an element, into an element with a
        // file name, and to a callback.
        b.get_img(server_.url(c.path), el);
        b.start(b.get_img_form_url(server_.url(c.path), el, "lang_icon"));
        b.get_img(server_.url(c.path), ActionImage(owner_, [&](const std::optional<Image>& i) {
                      ++calls;
                      had_image = i.has_value();
                  }));
        settle();
        EXPECT_EQ(el.picture(), before);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(had_image);
        EXPECT_FALSE(b.check_file_exist("lang_icon"));
        EXPECT_TRUE(log.has(c.logged)) << (log.lines.empty() ? "no log" : log.lines.back());
    }
    // Pictures come from the web only.
    LogCapture log;
    int calls = 0;
    // A callback without a picture adds 1 and one with a picture adds 10, so a total of 1 means
    // exactly one call, empty-handed.
    b.get_img("file:///etc/hostname", ActionImage(owner_, [&](const std::optional<Image>& i) { calls += i ? 10 : 1; }));
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.has("not a web address"));
}

TEST_F(DownloadTest, StoppedDownloadsNeitherChangeTheElementNorCallBack) {
    Bramik& b = host();
    server_.serve("/icon.png", as_text(gradient(8, 8).encode_png()), "image/png");
    server_.close_gate();
    const ImageElement el = b.img_box_icon;
    const PictureRef before = el.picture();
    int calls = 0;
    b.get_img(server_.url("/icon.png"), el);
    b.get_img(server_.url("/icon.png"), ActionImage(owner_, [&](const std::optional<Image>&) { ++calls; }));
    // Both requests must have reached the server before the stop, so that it is downloads under
    // way that get stopped. The closed gate holds their replies until then.
    step_until([&] { return server_.arrived == 2; });
    b.stop_all_act();
    server_.open_gate();
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(el.picture(), before);
}

TEST_F(DownloadTest, AudioMovesTheBarAStalledOneLeavesTheAppAnswering) {
    Bramik& b = host();
    std::vector<std::uint8_t> mp3(200'000);
    // A changing pattern, wrapping at 256, so that bytes lost or swapped on the way show up in the
    // final comparison, which a constant fill would hide.
    for (size_t i = 0; i < mp3.size(); ++i) mp3[i] = static_cast<std::uint8_t>(i * 7);
    std::mutex m;
    std::condition_variable cv;
    bool go_on = false;
    server_.on("/song.mp3", [&](const httplib::Request&, httplib::Response& res) {
        // Called repeatedly with the offset reached so far. The first call, at 0, sends 100,000
        // bytes; the next, at 100,000, waits for go_on and sends the rest. It runs on a server
        // thread and captures the test's locals by reference, so mp3, m, cv and go_on must outlive
        // the reply.
        res.set_content_provider(mp3.size(), "audio/mpeg", [&](size_t offset, size_t, httplib::DataSink& sink) {
            const size_t half = mp3.size() / 2;
            if (offset < half) {
                sink.write(reinterpret_cast<const char*>(mp3.data()), half);
                return true;
            }
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return go_on; });  // the download stalls half way
            sink.write(reinterpret_cast<const char*>(mp3.data() + offset), mp3.size() - offset);
            return true;
        });
    });
    std::vector<std::vector<std::uint8_t>> got;
    b.get_mp3(server_.url("/song.mp3"),
              ActionAudio(owner_, [&](const HttpRequest& r) { got.emplace_back(r.text().begin(), r.text().end()); }));
    EXPECT_TRUE(b.panel_loading.active());
    EXPECT_TRUE(b.slider_loading.active());
    EXPECT_EQ(b.slider_loading.value(), 0.0f);
    step_until([&] { return b.slider_loading.value() > 0.0f; });
    // Half a second of frames, time for the first half to arrive. The bar must then stand between
    // 0.2 and 1, as the other half is held back.
    frames(1.0f / 60, 30);
    EXPECT_GT(b.slider_loading.value(), 0.2f);
    EXPECT_LT(b.slider_loading.value(), 1.0f);
    EXPECT_TRUE(got.empty());
    // The back key still answers while the download hangs: it closes the framework's panels and gives
    // up on the download, whose rest then changes nothing.
    rt().loop().keys().press(Key::Escape);
    frames(1.0f / 60);
    EXPECT_FALSE(b.panel_loading.active());
    EXPECT_FALSE(b.Canvas_bramik.active());
    {
        // The flag is changed under the mutex so that the waiting thread can't miss the change
        // between testing it and going to sleep.
        std::lock_guard lock(m);
        go_on = true;
    }
    cv.notify_all();
    settle();
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(b.Canvas_bramik.active());

    // Left to finish, the whole file reaches the callback with the bar full.
    {
        std::lock_guard lock(m);
        // Set back so that the second download stalls half way too, and the bar can be seen moving
        // before the rest is let through.
        go_on = false;
    }
    b.get_mp3(server_.url("/song.mp3"),
              ActionAudio(owner_, [&](const HttpRequest& r) { got.emplace_back(r.text().begin(), r.text().end()); }));
    step_until([&] { return b.slider_loading.value() > 0.2f; });
    {
        std::lock_guard lock(m);
        go_on = true;
    }
    cv.notify_all();
    settle();
    // One entry, from the second download; the abandoned first one added nothing.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], mp3);
    EXPECT_FLOAT_EQ(b.slider_loading.value(), 1.0f);
    EXPECT_FALSE(b.panel_loading.active());

    // A failed one only closes the loading panel.
    LogCapture log;
    // The callback would add an empty entry, so a size still at 1 shows it wasn't called. Unlike a
    // failed picture, a failed audio download logs nothing either.
    b.get_mp3(server_.url("/missing.mp3"), ActionAudio(owner_, [&](const HttpRequest&) { got.emplace_back(); }));
    settle();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_FALSE(b.panel_loading.active());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DownloadTest, AudioFromALocalFile) {
    const auto path = std::filesystem::path(data_dir()) / "song.mp3";
    const std::vector<std::uint8_t> bytes = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB};
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before get_mp3 reads them. 12 is the size of the array above and must change with it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 12);
    std::vector<std::uint8_t> got;
    host().get_mp3("file://" + path.string(),
                   ActionAudio(owner_, [&](const HttpRequest& r) { got.assign(r.text().begin(), r.text().end()); }));
    settle();
    EXPECT_EQ(got, bytes);
}

// Makes the settings store refuse writes to the price_ keys, so the wipe fails there. The user
// must then see the error icon and the store's own message, and both the setting and the cached
// file must still be there.
TEST_F(CacheTest, AWipeTheStoreRefusesSaysSoAndKeepsTheFiles) {
    Bramik& b = host();
    ASSERT_TRUE(b.services().prefs.set_float("price_per_km_val", 12.5f));
    b.save_file("lang_icon", gradient(4, 4).encode_png());
    refuse_writes(file("prefs.sqlite"), "price_*");
    LogCapture log;
    b.delete_all_data();
    EXPECT_TRUE(b.panel_msg.active());
    EXPECT_EQ(b.icon_msg_img.picture(), b.icon_msg_error);
    EXPECT_NE(b.msg_txt.text().find("database or disk is full"), std::string::npos) << b.msg_txt.text();
    EXPECT_EQ(b.services().prefs.get_float("price_per_km_val"), 12.5f);
    EXPECT_TRUE(b.check_file_exist("lang_icon"));
    EXPECT_TRUE(log.has("Delete all data failed"));
}
