// The feedback dialog: what each rating shows, the form that reaches a local endpoint, the rating
// page for four and five stars, and answers that find a newer dialog.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/base/base64.h"
#include "engine/net/http.h"
#include "menu/main_menu.h"
#include "platform/native_methods.h"
#include "platform/recording_analytics.h"
#include "services/play_services.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using scenetest::SceneTest;

// A one-request-at-a-time HTTP endpoint on 127.0.0.1 that keeps the bodies it was sent.
class LocalEndpoint {
 public:
  // The zeroed address leaves the port at 0, so the kernel picks a free one and getsockname reads
  // it back for url().
  explicit LocalEndpoint(int status) : status_(status) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 4);
    // Started last: serve() uses the listening socket and the members declared below thread_,
    // which are all constructed by the time this body runs.
    thread_ = std::thread([this] { serve(); });
  }
  // On Linux the shutdown makes a blocked accept fail, so serve() returns and the join can finish.
  // The join must come before the members go, since serve() uses them.
  ~LocalEndpoint() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Returns a copy made under the lock, because the server thread may append while a test reads.
  std::vector<std::string> bodies() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodies_;
  }
  std::vector<std::string> paths() {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }

 private:
  // Handles one connection after another until accept fails. A request is recorded before its
  // reply is sent, so a client that has its answer can count on the body being in the list.
  void serve() {
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string in;
      char buf[4096];
      std::size_t headerEnd = std::string::npos, length = 0;
      while (true) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, std::size_t(n));
        // Searches everything received so far, so a blank line split between two reads is still
        // found. Without a Content-Length the length stays 0 and the request ends with its
        // headers.
        if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
          std::size_t at = in.find("Content-Length: ");
          if (at != std::string::npos && at < headerEnd) length = std::stoul(in.substr(at + 16));
        }
        // The 4 is the blank line itself: with headerEnd at 150 and a length of 20, reading stops
        // once 174 bytes are in.
        if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + length) break;
      }
      if (headerEnd != std::string::npos) {
        std::lock_guard<std::mutex> lock(mutex_);
        bodies_.push_back(in.substr(headerEnd + 4, length));
        paths_.push_back(in.substr(0, in.find("\r\n")));
      }
      const std::string reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      ::send(c, reply.data(), reply.size(), 0);
      ::close(c);
    }
  }
  int status_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  // Filled together under mutex_, so the same index in both lists belongs to the same request.
  std::vector<std::string> bodies_, paths_;
};

// For "%2B" the two digits give 43, a '+', and i moves by 2 here and by 1 in the loop. A '%'
// without two characters after it is copied as it stands.
std::string percentDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

std::string formField(const std::string& form, const std::string& name) {
  const std::string key = name + "=";
  std::size_t at = form.find(key);
  if (at == std::string::npos) return "<none>";
  at += key.size();
  return percentDecode(form.substr(at, form.find('&', at) - at));
}

class Feedback : public SceneTest {
 protected:
  explicit Feedback(int frameWidth = 720, int frameHeight = 1280) : SceneTest(frameWidth, frameHeight) {
    services = std::make_unique<PlayServices>();
    PlayServicesInstance = services.get();
    platform::registerNativeMethod("AppActivityProxy", "RateApp", "()V", [this] { ++rateCalls; });
  }
  ~Feedback() override {
    platform::unregisterNativeMethod("AppActivityProxy", "RateApp", "()V");
    PlayServicesInstance = nullptr;
    ::unsetenv("FLUMO_FEEDBACK_URL");
    ::unsetenv("FLUMO_SERVICES_URL");
  }
  MainMenu* open() {
    menu = MainMenu::createScene();
    harness.run(menu);
    tapNode(menu->feedbackLabel->getParent());  // the FEEDBACK button
    EXPECT_TRUE(menu->feedbackOpen());
    harness.advance(2);
    return menu.get();
  }
  void tapNode(engine::Node* n) {
    const engine::Vec2 at = n->convertToWorldSpaceAR(engine::Vec2());
    harness.tap(at.x, at.y);
  }
  void tapStar(int i) {
    const engine::Size v = harness.visibleSize();
    // The stars sit on the lower band until the comment area opens and lifts them.
    const float lift = menu->textBox && menu->textBox->isVisible() ? v.height / 2 - 72 : 0;
    harness.tap(v.width / 2 - 144 + 72 * float(i), v.height / 2 - 18 + lift);
    harness.advanceSeconds(1.5);
  }
  // Waits for the answer: the transfer runs on the client's worker and its callback comes through
  // the main-thread queue, so frames are advanced with a little wall-clock time between them.
  // Frames pass in microseconds headless, so the wait is bounded by the wall clock, generously: a
  // loaded machine may take seconds to answer on the loopback.
  void waitForAnswer(LocalEndpoint& endpoint, std::size_t requests) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (endpoint.bodies().size() >= requests && engine::HttpClient::getInstance().pendingCount() == 0) break;
      harness.advance(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    harness.advance(2);
  }
  std::unique_ptr<PlayServices> services;
  engine::Ref<MainMenu> menu;
  int rateCalls = 0;
};

TEST_F(Feedback, FiveStarsRateInPlaceAndOpenTheRatingPage) {
  LocalEndpoint endpoint(200);
  ::setenv("FLUMO_FEEDBACK_URL", endpoint.url().c_str(), 1);
  MainMenu* m = open();
  tapStar(4);
  EXPECT_EQ(m->currentRating(), 5);
  EXPECT_EQ(m->sendLabelText(), "Rate!");
  EXPECT_FALSE(m->textBox->isVisible());
  const engine::Size v = harness.visibleSize();
  EXPECT_FLOAT_EQ(m->sendButton->getPositionY(), v.height / 2 - 72);
  tapNode(m->sendButton);
  EXPECT_FALSE(m->feedbackOpen());
  waitForAnswer(endpoint, 1);
  ASSERT_EQ(endpoint.bodies().size(), 1u);
  const std::string form = endpoint.bodies()[0];
  EXPECT_EQ(endpoint.paths()[0], "POST /feedback/index.php HTTP/1.1");
  EXPECT_EQ(formField(form, "game"), "flumo");
  EXPECT_EQ(formField(form, "version"), "Mar 13 2021");
  EXPECT_EQ(formField(form, "rate"), "5");
  EXPECT_EQ(formField(form, "resoluton"), "720x1280");
  EXPECT_EQ(formField(form, "level"), "0-0-0");
  EXPECT_EQ(formField(form, "text"), "");
  EXPECT_EQ(rateCalls, 1);
}

TEST_F(Feedback, WithoutAnEndpointOfItsOwnTheFormGoesToTheGameService) {
  LocalEndpoint endpoint(200);
  // An installed analytics client keeps the process's own choice of clients out of this test.
  platform::RecordingAnalytics analytics;
  platform::ScopedAnalyticsClient installAnalytics(analytics);
  ::setenv("FLUMO_FEEDBACK_URL", "", 1);  // as the browser page writes it when none is given
  ::setenv("FLUMO_SERVICES_URL", endpoint.url().c_str(), 1);
  MainMenu* m = open();
  tapStar(2);
  tapNode(m->sendButton);
  waitForAnswer(endpoint, 1);
  ASSERT_EQ(endpoint.bodies().size(), 1u);
  EXPECT_EQ(endpoint.paths()[0], "POST /feedback/index.php HTTP/1.1");
  EXPECT_EQ(formField(endpoint.bodies()[0], "rate"), "3");
}

TEST_F(Feedback, FourStarsOpenTheCommentAreaAndStillRate) {
  ::setenv("FLUMO_FEEDBACK_URL", "", 1);  // no endpoint: a failed answer
  MainMenu* m = open();
  tapStar(3);
  EXPECT_EQ(m->sendLabelText(), "Send & Rate");
  EXPECT_TRUE(m->textBox->isVisible());
  EXPECT_TRUE(m->upperBand->isVisible());
  harness.advanceSeconds(1.5);
  EXPECT_FLOAT_EQ(m->sendButton->getPositionY(), harness.visibleSize().height / 2);
  tapNode(m->sendButton);
  harness.advance(3);
  EXPECT_EQ(rateCalls, 1);
}

// The endpoint answers 500 but still keeps the body, so the form can be checked although the send
// fails.
TEST_F(Feedback, ThreeStarsSendWithoutTheRatingPage) {
  LocalEndpoint endpoint(500);
  ::setenv("FLUMO_FEEDBACK_URL", endpoint.url().c_str(), 1);
  MainMenu* m = open();
  tapStar(2);
  EXPECT_EQ(m->sendLabelText(), "Send");
  harness.advanceSeconds(1.5);
  tapNode(m->sendButton);
  waitForAnswer(endpoint, 1);
  EXPECT_EQ(formField(endpoint.bodies().at(0), "rate"), "3");
  EXPECT_EQ(rateCalls, 0);
}

// Lowering the need for a comment changes the label but not the layout: the second tapStar finds
// the box visible and aims at the lifted stars.
TEST_F(Feedback, ThreeThenFiveKeepsTheCommentAreaOpen) {
  MainMenu* m = open();
  tapStar(2);
  harness.advanceSeconds(1.5);
  tapStar(4);
  EXPECT_EQ(m->sendLabelText(), "Rate!");
  EXPECT_TRUE(m->textBox->isVisible());
  EXPECT_FLOAT_EQ(m->sendButton->getPositionY(), harness.visibleSize().height / 2);
}

TEST_F(Feedback, LongCommentArrivesIntact) {
  LocalEndpoint endpoint(200);
  ::setenv("FLUMO_FEEDBACK_URL", endpoint.url().c_str(), 1);
  prefsCrypted->currentPack = 12;
  prefsCrypted->currentSystem = 4;
  prefsCrypted->currentLevel = 6;
  MainMenu* m = open();
  tapStar(1);
  harness.advanceSeconds(1.5);
  std::string comment;
  // The steps of 7 modulo 90 give characters from '!' to 'z', all printable and without a space,
  // and pass through all 90 before repeating.
  for (int i = 0; i < 300; ++i) comment += char('!' + (i * 7) % 90);  // '+', '/', '=' appear in its Base64
  tapNode(m->textBox);
  engine::Director::getInstance()->queueTextInput(comment);
  harness.advance(2);
  const std::string kept = m->textBox->getText();
  EXPECT_EQ(kept, comment.substr(0, 255));
  const std::string encoded = engine::base64Encode(kept);
  // The box keeps 255 of the 300 characters, which are 85 groups of three bytes and so 85 * 4 =
  // 340 characters.
  ASSERT_EQ(encoded.size(), 340u);
  tapNode(m->sendButton);
  waitForAnswer(endpoint, 1);
  ASSERT_EQ(endpoint.bodies().size(), 1u);
  // formField turns a bare '+' into a space, so the texts match only if the form escaped each '+'
  // of the Base64.
  EXPECT_EQ(formField(endpoint.bodies()[0], "text"), encoded);
  EXPECT_EQ(formField(endpoint.bodies()[0], "level"), "12-4-6");
}

TEST_F(Feedback, AnswerAfterReopeningWritesOnTheNewDialog) {
  LocalEndpoint endpoint(200);
  ::setenv("FLUMO_FEEDBACK_URL", endpoint.url().c_str(), 1);
  MainMenu* m = open();
  tapStar(4);
  // Called directly with no frame in between, so the answer, which arrives through the main-thread
  // queue, cannot come before the new dialog.
  m->feedbackRate();
  m->showFeedback();  // a new dialog before the answer
  ASSERT_TRUE(m->feedbackOpen());
  waitForAnswer(endpoint, 1);
  EXPECT_EQ(m->sendLabelText(), "Success");
}

// Send thanks the player on the menu at once. A send that fails says so there and keeps the rating
// and the text: the next dialog opens with them, and once they have arrived the one after is empty.
TEST_F(Feedback, SendThanksAndAFailedSendKeepsTheRatingAndTextForAnotherTry) {
  const std::string words = "the second pipe leaks";
  {
    LocalEndpoint failing(500);
    ::setenv("FLUMO_FEEDBACK_URL", failing.url().c_str(), 1);
    MainMenu* m = open();
    tapStar(2);
    m->textBox->setText(words);
    tapNode(m->sendButton);
    EXPECT_FALSE(m->feedbackOpen());
    ASSERT_NE(m->feedbackNote(), nullptr);
    EXPECT_EQ(m->feedbackNote()->getString(), "Thank you!");
    waitForAnswer(failing, 1);
    ASSERT_NE(m->feedbackNote(), nullptr);
    EXPECT_EQ(m->feedbackNote()->getString(), "Could not send.\nYour text is kept for another try.");
    harness.advanceSeconds(5);
    EXPECT_EQ(m->feedbackNote(), nullptr) << "the line goes by itself";
  }
  LocalEndpoint endpoint(200);
  ::setenv("FLUMO_FEEDBACK_URL", endpoint.url().c_str(), 1);
  tapNode(menu->feedbackLabel->getParent());
  harness.advanceSeconds(1.5);
  ASSERT_TRUE(menu->feedbackOpen());
  EXPECT_EQ(menu->currentRating(), 3);
  ASSERT_TRUE(menu->textBox->isVisible());
  EXPECT_EQ(menu->textBox->getText(), words);
  tapNode(menu->sendButton);
  waitForAnswer(endpoint, 1);
  ASSERT_EQ(endpoint.bodies().size(), 1u);
  EXPECT_EQ(formField(endpoint.bodies()[0], "text"), engine::base64Encode(words));
  EXPECT_EQ(menu->feedbackNote()->getString(), "Thank you!");

  tapNode(menu->feedbackLabel->getParent());
  harness.advanceSeconds(1.5);
  ASSERT_TRUE(menu->feedbackOpen());
  EXPECT_EQ(menu->currentRating(), 0);
  EXPECT_FALSE(menu->textBox->isVisible());
}

TEST_F(Feedback, TouchBesideTheWidgetsClosesTheDialog) {
  MainMenu* m = open();
  harness.tap(20, 20);
  EXPECT_FALSE(m->feedbackOpen());
}

// The back key (Escape, a gamepad's B) is the keyboard's way out: it ends the typing first, keeping
// the text, then closes the dialog; it never ends the game while the dialog is open.
TEST_F(Feedback, TheBackKeyEndsTheTypingThenClosesTheDialog) {
  MainMenu* m = open();
  tapStar(2);
  ASSERT_TRUE(m->textBox->isVisible());
  m->textBox->openKeyboard();
  m->textBox->setText("the boiler");
  harness.keyBack();
  harness.advance(2);
  EXPECT_TRUE(m->feedbackOpen());
  EXPECT_FALSE(m->textBox->isEditing());
  EXPECT_EQ(m->textBox->getText(), "the boiler");
  harness.keyBack();
  harness.advance(2);
  EXPECT_FALSE(m->feedbackOpen());
  EXPECT_FALSE(harness.director().hasEnded());
  EXPECT_EQ(harness.runningScene(), m);
}

class FeedbackBox : public Feedback, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  // The frame size must be known when the harness is built, so the parameter is read in the
  // constructor, where googletest already has it set.
  FeedbackBox() : Feedback(GetParam().first, GetParam().second) {}
};

// The comment hint stays inside its box, also where a squarer screen leaves the box short.
TEST_P(FeedbackBox, HintStaysInsideTheCommentBox) {
  MainMenu* m = open();
  tapStar(2);
  ASSERT_TRUE(m->textBox->isVisible());
  const engine::Rect box = scenetest::screenBox(m->textBox);
  const engine::Rect hint = scenetest::screenBox(m->textBox->getPlaceholderLabel());
  EXPECT_TRUE(m->textBox->getPlaceholderLabel()->isVisible());
  EXPECT_TRUE(scenetest::inside(hint, box));
  // The hint may shrink to fit, but not below a font size of 8.
  EXPECT_GE(m->textBox->getPlaceholderLabel()->getTTFConfig().fontSize, 8);
}

// The first frame is 9:16 and the other three are 3:4, at different resolutions.
INSTANTIATE_TEST_SUITE_P(Frames, FeedbackBox,
                         ::testing::Values(std::make_pair(720, 1280), std::make_pair(768, 1024),
                                           std::make_pair(1536, 2048), std::make_pair(1080, 1440)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                           // Gives names such as 720x1280, since googletest accepts only letters,
                           // digits and underscores here.
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// With no settings record the form takes its level from the key-value store. currentSystem is not
// set, so the middle part is 0, and removing the other two keys brings them to 0 as well.
TEST(FeedbackLevel, ComesFromTheSettingsWithoutARecord) {
  engine::HarnessOptions o = scenetest::harnessOptions();
  engine::TestHarness h(o);
  engine::Audio::forceNullBackend(true);
  engine::KeyValueStore::instance().setInteger("currentPack", 3);
  engine::KeyValueStore::instance().setInteger("currentLevel", 2);
  prefsCrypted.reset();
  engine::Ref<MainMenu> m = MainMenu::createScene();
  ASSERT_TRUE(m);
  EXPECT_NE(m->feedbackForm(nullptr).find("&level=3-0-2"), std::string::npos);
  engine::KeyValueStore::instance().removeKey("currentPack");
  engine::KeyValueStore::instance().removeKey("currentLevel");
  EXPECT_NE(m->feedbackForm(nullptr).find("&level=0-0-0"), std::string::npos);
}

}  // namespace
