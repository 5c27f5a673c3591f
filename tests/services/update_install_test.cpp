/*
 * Runs the update install from offer to swapped bundle against a local HTTPS server, with packages
 * made and signed during the test. The install fixture writes a running 0.4.2 bundle into a
 * temporary folder and serves a 0.4.3 package. A test changes what is served, takes an offer whose
 * hash and signature match the current package, adjusts the offer or the setup, runs the task and
 * looks at the reported fields and the folder. Serving comes before offering unless a mismatch is
 * wanted, as the hash is taken from the package served last. A second fixture runs the version
 * check and follows one state through successive answers.
 */
#include "services/update_install.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/runtime.hpp"
#include "core/task.hpp"
#include "services/release_kit.hpp"
#include "services/update_check.hpp"
#include "support/fake_maker_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPackagePath = "/pkg/update.zip";

// A port nothing listens on: bound, then closed.
unsigned short closed_port() {
    FakeHttpServer gone;
    const unsigned short port = gone.port();
    gone.stop();
    return port;
}

// Frames the body as one HTTP chunk: its length in hex, the bytes, then a zero chunk that ends the
// message. A body of 26 bytes starts with 1a. The body must not be empty, since a first chunk of
// size 0 would already be the end.
std::string chunked(const std::string& body) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
}

// The maker's server serves one package; the running bundle sits in a temporary parent folder.
class InstallUpdateTest : public ::testing::Test {
  public:  // the case table's lambdas arrange through a reference
    // The folder name joins the process id and the test name, so parallel runs and different tests
    // do not meet in one folder.
    InstallUpdateTest()
        : parent_(fs::temp_directory_path() /
                  ("install-update-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(parent_);
        fs::create_directories(parent_);
        bundle_ = parent_ / "Kestrix Dudovevo.app";
        write_bundle(bundle_, "0.4.2", "running");
        serve(make_zip(bundle_entries("Kestrix Dudovevo.app", "0.4.3")));
        // The answer is looked up when the request arrives, so a test can change it after this
        // route is set. The lock covers a handler that runs on another thread than the test.
        fake_.route(kPackagePath, [this](const RecordedRequest&) {
            const std::lock_guard lock(mutex_);
            return response_;
        });
    }
    ~InstallUpdateTest() override { fs::remove_all(parent_); }

    // Replaces package and answer under one lock, so the two stay a pair. Without a stated length
    // the body goes out chunked and the client cannot know the total in advance.
    void serve(std::string package, bool stated_length = true) {
        const std::lock_guard lock(mutex_);
        package_ = package;
        response_ = stated_length ? FakeResponse{.body = package}
                                  : FakeResponse{.headers = {{"Transfer-Encoding", "chunked"}},
                                                 .body = chunked(package)};
    }
    // Leaves package_ alone, so offer() still describes the good package while the server answers
    // something else.
    void serve_response(FakeResponse response) {
        const std::lock_guard lock(mutex_);
        response_ = std::move(response);
    }

    // The release as the server would offer it for the package being served, signed with our key.
    UpdateInfo offer(const std::string& latest = "0.4.3") {
        const std::lock_guard lock(mutex_);
        return UpdateInfo{.latest = latest,
                          .url = fake_.base() + kPackagePath,
                          .notes = "",
                          .sha256 = sha256_hex(package_),
                          .sig = key_.sign_hex(sha256_raw(package_)),
                          .required = false};
    }
    // The test key takes the place of the built-in one and the list of bases starts empty, so a
    // download has the release's own address and no fallback.
    InstallSetup setup() { return InstallSetup{key_.public_hex(), bundle_, {}, system_bundle_moves()}; }

    // Each run gets a fresh state, so no status or progress carries over, and blocks until the
    // task ends before copying the fields.
    UpdateFields install(const UpdateInfo& release, InstallSetup with) {
        auto state = std::make_shared<UpdateState>();
        state->set_info(release);
        run_until_complete(runtime_, "install", install_update_task(state, std::move(with)));
        return state->copy();
    }

    std::size_t package_requests() const { return fake_.requests_to(kPackagePath).size(); }

    ScopedCaTrust trust_;
    FakeMakerServer fake_;
    Runtime runtime_{2};
    ReleaseKey key_;
    fs::path parent_;
    fs::path bundle_;
    std::mutex mutex_;
    std::string package_;
    FakeResponse response_;
};

TEST_F(InstallUpdateTest, GoodPackageIsSwappedIn) {
    const UpdateFields f = install(offer(), setup());
    EXPECT_EQ(f.status, "версия 0.4.3 установлена — перезапуск");
    EXPECT_FALSE(f.failed);
    EXPECT_FALSE(f.installing);
    ASSERT_TRUE(f.restart_path);
    EXPECT_EQ(*f.restart_path, bundle_);
    // Reachable because this answer states its length; a chunked download leaves the value at
    // zero.
    EXPECT_FLOAT_EQ(f.progress, 1.0f);
    const fs::path exe = bundle_ / "Contents" / "MacOS" / "kestrix-terminal";
    EXPECT_NE(fs::status(exe).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(fs::exists(bundle_ / "Contents" / "marker.txt"));  // the old tree is gone
    EXPECT_FALSE(fs::exists(parent_ / ".kestrix-update"));
    // The bundle must be the sole entry left, which also rules out a forgotten archive or backup
    // under another name.
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(parent_)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"Kestrix Dudovevo.app"});
}

// Each refusal leaves the parent folder byte for byte as it was, with no work folder.
TEST_F(InstallUpdateTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        // Gets the fixture, the offer and the setup by reference and spoils what the case needs. A
        // case that serves another package must take a new offer, or the checksum would fail first
        // and hide the refusal it is about.
        std::function<void(InstallUpdateTest&, UpdateInfo&, InstallSetup&)> arrange;
        std::string status;
    };
    const std::string bad_unpack = "не удалось распаковать обновление";
    const std::string bad_sig = "подпись обновления не совпала — файл не установлен";
    const std::string no_sig = "нет подписи выпуска";
    const Case cases[] = {
        {"not in a bundle", [](auto&, UpdateInfo&, InstallSetup& s) { s.bundle.reset(); },
         "обновление ставится только в приложение Kestrix Dudovevo.app"},
        {"http url", [](auto&, UpdateInfo& r, InstallSetup&) { r.url.replace(0, 5, "http"); },
         "адрес обновления не https"},
        {"upper-case scheme", [](auto&, UpdateInfo& r, InstallSetup&) { r.url.replace(0, 5, "HTTPS"); },
         "адрес обновления не https"},
        {"one flipped package byte",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             // Offer first, then serve the altered copy: hash and signature describe the intact
             // package, while the download differs by one bit.
             std::string bytes = t.package_;
             bytes[bytes.size() / 2] ^= 0x01;
             r = t.offer();
             t.serve(bytes);
         },
         "файл обновления повреждён (контрольная сумма не совпала)"},
        {"one flipped signature byte",
         [](auto&, UpdateInfo& r, InstallSetup&) { r.sig[10] = r.sig[10] == '0' ? '1' : '0'; }, bad_sig},
        {"foreign key",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             // The digest is the right one, so the checksum passes and the signature check has to
             // refuse.
             const ReleaseKey other;
             r.sig = other.sign_hex(sha256_raw(t.package_));
         },
         bad_sig},
        {"signed 0.4.1 package offered as 0.4.3",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             // Hash and signature are genuine for this package. The false claim shows up when the
             // 0.4.1 inside it is compared with the 0.4.3 of the offer.
             t.serve(make_zip(bundle_entries("Kestrix Dudovevo.app", "0.4.1")));
             r = t.offer("0.4.3");
         },
         "версия в пакете не совпала — файл не установлен"},
        {"signed 0.4.1 passed straight to the install",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             // Offer and package agree here, so the version match passes; 0.4.1 is still older
             // than the running 0.4.2.
             t.serve(make_zip(bundle_entries("Kestrix Dudovevo.app", "0.4.1")));
             r = t.offer("0.4.1");
         },
         "обновление не новее установленной версии — файл не установлен"},
        {"package without a version",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             t.serve(make_zip(bundle_entries("Kestrix Dudovevo.app", "")));
             r = t.offer();
         },
         "версия в пакете не совпала — файл не установлен"},
        {"odd sig", [](auto&, UpdateInfo& r, InstallSetup&) { r.sig.pop_back(); }, no_sig},
        {"126-digit sig", [](auto&, UpdateInfo& r, InstallSetup&) { r.sig.resize(126); }, no_sig},
        {"non-hex sig", [](auto&, UpdateInfo& r, InstallSetup&) { r.sig[0] = 'x'; }, no_sig},
        {"empty sha256", [](auto&, UpdateInfo& r, InstallSetup&) { r.sha256.clear(); },
         "файл обновления повреждён (контрольная сумма не совпала)"},
        {"bad built-in key", [](auto&, UpdateInfo&, InstallSetup& s) { s.public_key_hex = "abcd"; },
         "нет ключа выпуска"},
        {"404", [](InstallUpdateTest& t, UpdateInfo&, InstallSetup&) { t.serve_response({.status = 404}); },
         "загрузка: HTTP 404 Not Found"},
        {"nobody answers",
         [](auto&, UpdateInfo& r, InstallSetup&) {
             r.url = "https://127.0.0.1:" + std::to_string(closed_port()) + kPackagePath;
         },
         "загрузка: connection failed: Connection refused"},
        {"body cut short",
         [](InstallUpdateTest& t, UpdateInfo&, InstallSetup&) {
             t.serve_response({.body = t.package_, .fault = FakeResponse::Fault::HalfBodyThenClose});
         },
         "загрузка: connection closed in the middle of the response"},
        {"entry ../x",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             // The bad entry comes last, after a complete valid bundle, so a partly good archive
             // must be refused as a whole.
             auto entries = bundle_entries("Kestrix Dudovevo.app", "0.4.3");
             entries.push_back({"../x", "escaped"});
             t.serve(make_zip(entries));
             r = t.offer();
         },
         bad_unpack},
        {"entry /x",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             auto entries = bundle_entries("Kestrix Dudovevo.app", "0.4.3");
             // An absolute path lands outside parent_, where the folder digest cannot see it; the
             // check after the loop looks for it.
             entries.insert(entries.begin(), {"/tmp/x-kestrix-escaped", "escaped"});
             t.serve(make_zip(entries));
             r = t.offer();
         },
         bad_unpack},
        {"symlink entry",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             // Refused for being a link, as its name alone is an ordinary path inside the bundle.
             auto entries = bundle_entries("Kestrix Dudovevo.app", "0.4.3");
             entries.push_back(
                 {"Kestrix Dudovevo.app/Contents/link", "/etc/passwd", 0777, ZipEntry::Kind::Symlink});
             t.serve(make_zip(entries));
             r = t.offer();
         },
         bad_unpack},
        {"no executable",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             t.serve(make_zip(bundle_entries("Kestrix Dudovevo.app", "0.4.3", "something-else")));
             r = t.offer();
         },
         "в обновлении нет программы"},
        {"no bundle",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             t.serve(make_zip({{"readme.txt", "nothing"}}));
             r = t.offer();
         },
         "в обновлении нет приложения"},
        {"another name over a foreign folder",
         [](InstallUpdateTest& t, UpdateInfo& r, InstallSetup&) {
             // The folder bears the new bundle's name but holds no app of ours, so it must
             // survive. An older bundle of ours under that name is replaced instead, as a later
             // test shows.
             fs::create_directories(t.parent_ / "Kestrix New.app" / "data");
             std::ofstream(t.parent_ / "Kestrix New.app" / "data" / "mine.txt") << "someone else's";
             t.serve(make_zip(bundle_entries("Kestrix New.app", "0.4.3")));
             r = t.offer();
         },
         "не удалось заменить приложение: File exists (os error 17)"},
        {"swap fails at the file seam",
         [](auto&, UpdateInfo&, InstallSetup& s) {
             // Fails without touching the disk, so the path after a failed swap can be exercised
             // on any file system.
             s.moves.exchange = [](const fs::path&, const fs::path&) {
                 return std::make_error_code(std::errc::cross_device_link);
             };
         },
         "не удалось заменить приложение: Invalid cross-device link (os error 18)"},
    };
    // The cases share one folder. Package, offer and setup are rebuilt first because the previous
    // case may have replaced them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(make_zip(bundle_entries("Kestrix Dudovevo.app", "0.4.3")));
        UpdateInfo release = offer();
        InstallSetup with = setup();
        c.arrange(*this, release, with);
        // Taken after arrange, since a case may add folders of its own that belong to the expected
        // state.
        const std::string before = tree_digest(parent_);
        const UpdateFields f = install(release, with);
        EXPECT_EQ(f.status, c.status);
        EXPECT_TRUE(f.failed);
        EXPECT_FALSE(f.installing);
        EXPECT_FALSE(f.restart_path);
        ASSERT_TRUE(f.info);  // still offered: the install may be started again
        EXPECT_EQ(tree_digest(parent_), before);
        EXPECT_FALSE(fs::exists(parent_ / ".kestrix-update"));
        fs::remove_all(parent_ / "Kestrix New.app");
    }
    EXPECT_FALSE(fs::exists("/tmp/x-kestrix-escaped"));
}

// An answer from the server, even a 404, is final: the mirror holds a good package and must still
// not be asked.
TEST_F(InstallUpdateTest, A404EndsTheSearch) {
    FakeMakerServer mirror;
    mirror.route(kPackagePath, [this](const RecordedRequest&) { return FakeResponse{.body = package_}; });
    serve_response({.status = 404});
    InstallSetup with = setup();
    with.bases = {mirror.base()};
    const UpdateFields f = install(offer(), with);
    EXPECT_EQ(f.status, "загрузка: HTTP 404 Not Found");
    EXPECT_EQ(package_requests(), 1u);
    EXPECT_TRUE(mirror.requests().empty());
}

// Here no HTTP answer arrives, so the next candidate is tried. fake_ plays the mirror, and the
// offer's hash and signature still hold because it serves the same package.
TEST_F(InstallUpdateTest, ARefusedPortFallsBackToTheMirror) {
    UpdateInfo release = offer();
    release.url = "https://127.0.0.1:" + std::to_string(closed_port()) + kPackagePath;
    InstallSetup with = setup();
    with.bases = {fake_.base()};
    const UpdateFields f = install(release, with);
    EXPECT_EQ(f.status, "версия 0.4.3 установлена — перезапуск");
    EXPECT_EQ(package_requests(), 1u);
}

TEST_F(InstallUpdateTest, NoStatedLengthLeavesProgressAtZero) {
    serve(package_, false);
    const UpdateFields f = install(offer(), setup());
    EXPECT_EQ(f.status, "версия 0.4.3 установлена — перезапуск");
    EXPECT_EQ(f.progress, 0.0f);
}

TEST_F(InstallUpdateTest, AnotherNameGoesInBesideAndTheOldBundleGoes) {
    struct Case {
        const char* name;
        bool older_of_ours_there;
    };
    for (const Case c : {Case{"free name", false}, Case{"over an older bundle of ours", true}}) {
        SCOPED_TRACE(c.name);
        // The first round leaves the new bundle behind and removes the running one, so the scene
        // is rebuilt from nothing.
        fs::remove_all(parent_);
        write_bundle(bundle_, "0.4.2", "running");
        if (c.older_of_ours_there) write_bundle(parent_ / "Kestrix New.app", "0.3.0", "older");
        serve(make_zip(bundle_entries("Kestrix New.app", "0.4.3")));
        const UpdateFields f = install(offer(), setup());
        EXPECT_EQ(f.status, "версия 0.4.3 установлена — перезапуск");
        EXPECT_EQ(f.restart_path, parent_ / "Kestrix New.app");
        // The marker belongs to the older tree; its absence shows a replacement, not a merge of
        // two trees.
        EXPECT_FALSE(fs::exists(parent_ / "Kestrix New.app" / "Contents" / "marker.txt"));
        EXPECT_TRUE(fs::exists(parent_ / "Kestrix New.app" / "Contents" / "MacOS" / "kestrix-terminal"));
        EXPECT_FALSE(fs::exists(bundle_));
        EXPECT_FALSE(fs::exists(parent_ / ".kestrix-update"));
    }
}

// Directory order is unspecified, so either bundle may win, but the restart path must name one of
// the two.
TEST_F(InstallUpdateTest, TwoBundlesInstallOneOfThem) {
    auto entries = bundle_entries("First.app", "0.4.3");
    const auto second = bundle_entries("Second.app", "0.4.3");
    entries.insert(entries.end(), second.begin(), second.end());
    serve(make_zip(entries));
    const UpdateFields f = install(offer(), setup());
    EXPECT_EQ(f.status, "версия 0.4.3 установлена — перезапуск");
    ASSERT_TRUE(f.restart_path);
    const bool first = *f.restart_path == parent_ / "First.app";
    EXPECT_TRUE(first || *f.restart_path == parent_ / "Second.app");
    // On two booleans this is an exclusive or: exactly one of the bundles may exist.
    EXPECT_NE(fs::exists(parent_ / "First.app"), fs::exists(parent_ / "Second.app"));
}

TEST_F(InstallUpdateTest, TwoTasksAtOnceDownloadOnce) {
    // The delay keeps the first download open while the second task starts. Both share one state,
    // through which the second can find the install already running.
    serve_response({.body = package_, .delay = 300ms});
    auto state = std::make_shared<UpdateState>();
    state->set_info(offer());
    TaskHandle a = spawn(runtime_, "install a", install_update_task(state, setup()));
    TaskHandle b = spawn(runtime_, "install b", install_update_task(state, setup()));
    a.join();
    b.join();
    EXPECT_EQ(package_requests(), 1u);
    const UpdateFields f = state->copy();
    EXPECT_EQ(f.status, "версия 0.4.3 установлена — перезапуск");
    EXPECT_FALSE(f.installing);
}

TEST_F(InstallUpdateTest, NothingOfferedNothingHappens) {
    auto state = std::make_shared<UpdateState>();
    run_until_complete(runtime_, "install", install_update_task(state, setup()));
    const UpdateFields f = state->copy();
    EXPECT_TRUE(f.status.empty());
    EXPECT_FALSE(f.failed);
    EXPECT_EQ(package_requests(), 0u);
}

// The check against the fake server through the setting, as the window's loop runs it.
class UpdateCheckServerTest : public ::testing::Test {
  protected:
    UpdateFields check(std::shared_ptr<UpdateState> state) {
        run_until_complete(runtime_, "check", check_for_update(state));
        return state->copy();
    }
    ScopedCaTrust trust_;
    FakeMakerServer fake_;
    // Declared after fake_ because it needs its address; it is destroyed before the server is.
    ScopedServerUrl setting_{fake_.base()};
    Runtime runtime_{2};
};

TEST_F(UpdateCheckServerTest, OffersThenKeepsWhenTheServerFails) {
    fake_.route("/api/version", [](const RecordedRequest&) {
        return FakeResponse{.body =
                                R"({"latest":"0.4.3","url":"https://x/p.zip","sig":"ab","required":true})"};
    });
    auto state = std::make_shared<UpdateState>();
    UpdateFields f = check(state);
    EXPECT_EQ(f.status, "доступна версия 0.4.3");
    ASSERT_TRUE(f.info);
    EXPECT_TRUE(f.info->required);
    EXPECT_TRUE(required_update_pending(*state));
    ASSERT_EQ(fake_.requests_to("/api/version").size(), 1u);
    EXPECT_EQ(fake_.requests_to("/api/version")[0].method, "GET");

    // The body names 0.4.2, which in a good answer would withdraw the offer; under 503 it must not
    // be used.
    fake_.route("/api/version", [](const RecordedRequest&) {
        return FakeResponse{.status = 503, .body = R"({"latest":"0.4.2"})"};
    });
    f = check(state);
    EXPECT_EQ(f.status, "сервер обновлений недоступен");
    EXPECT_TRUE(f.info);

    // The same body under status 200 does clear the offer, so the status made the difference.
    fake_.route("/api/version",
                [](const RecordedRequest&) { return FakeResponse{.body = R"({"latest":"0.4.2"})"}; });
    f = check(state);
    EXPECT_EQ(f.status, "установлена последняя версия (0.4.2)");
    EXPECT_FALSE(f.info);
}

TEST_F(UpdateCheckServerTest, NoServerKeepsTheOffer) {
    ScopedServerUrl nowhere("https://127.0.0.1:" + std::to_string(closed_port()));
    auto state = std::make_shared<UpdateState>();
    state->set_info(UpdateInfo{.latest = "0.5", .url = "https://x", .sig = "ab"});
    const UpdateFields f = check(state);
    EXPECT_EQ(f.status, "сервер обновлений недоступен");
    EXPECT_TRUE(f.info);
}

}  // namespace
}  // namespace dudovevo
