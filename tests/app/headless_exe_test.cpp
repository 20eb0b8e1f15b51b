// The real executable in headless mode: a scripted session, a conversation through pipes (answers arrive while
// the script is still open), a second process that sees the first one's store, and bad arguments.
#include "test_paths.hpp"
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../engine/engine_test_util.hpp"

using nlohmann::json;

namespace {

// Runs the built program as a separate process and judges it by what another program could see:
// exit code, both output streams and the files it writes. runScript hands over all input at once
// and reads the results after the exit, while Conversation keeps two pipes open and waits for each
// answer. Each test has its own temporary directory for output and data, so runs share a store
// only where a test passes the same data directory twice.
const std::string kBin = KESTREL_BIN;
const std::string kAssets = std::string(KESTREL_TEST_DATA) + "/app/fixtures/assets";

// Binary mode keeps the PNG bytes unchanged. A file that cannot be opened gives an empty string,
// so a missing output shows up as a failed check.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A newline at the very end adds no empty line: "a\nb\n" gives two entries, so the size equals the
// number of answers.
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A status of -1 means that the program could not be started or did not exit normally, for example
// because a signal ended it.
struct ExeRun {
  int status = -1;  // exit code
  std::vector<std::string> out;
  std::string err;
};

// Feeds a whole script through popen and collects the answers.
ExeRun runScript(const std::string& args, const std::string& script, const std::filesystem::path& tmp) {
  // The shell splits args, so callers must quote paths themselves. Both output streams go to files
  // because popen connects only one direction, here the program's input. Every run in the same
  // directory overwrites out.txt and err.txt.
  std::string cmd = "\"" + kBin + "\" " + args + " > \"" + (tmp / "out.txt").string() + "\" 2> \"" +
                    (tmp / "err.txt").string() + "\"";
  FILE* p = popen(cmd.c_str(), "w");
  ExeRun r;
  if (!p) return r;
  std::fputs(script.c_str(), p);
  // Closes the program's input, which ends the script, and waits for the exit. The output files
  // may be read only after this, when they are complete.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = splitLines(readFile(tmp / "out.txt"));
  r.err = readFile(tmp / "err.txt");
  return r;
}

// The driver on the other end of two pipes: one line out, wait for its answer, and so on.
class Conversation {
 public:
  // `in` and `out` are named from the child's side: it reads in[0] and writes out[1], and the
  // parent keeps the other two ends. If a pipe cannot be made, pid_ stays -1 and started() is
  // false.
  explicit Conversation(std::vector<std::string> args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Standard input and output become the pipes, then all four original ends are closed. If the
      // child kept in[1] open, it would hold its own input open and could not see the script end.
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      // execv wants the program's name first and a null pointer last. The pointers refer to
      // strings in the child's own copy of memory, which exec replaces.
      std::vector<char*> argv{const_cast<char*>(kBin.c_str())};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(kBin.c_str(), argv.data());
      // Reached only if exec failed. _exit skips the exit handlers and buffered output copied from
      // the test process, which would otherwise run twice.
      _exit(127);
    }
    // The parent must drop the child's ends too, or reading from_ would not report the end once
    // the child is gone.
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  // The input is closed before waiting: that ends the script, so a program still reading it can
  // quit. The other way round, the wait could last forever.
  ~Conversation() {
    closeInput();
    if (from_ >= 0) close(from_);
    if (pid_ > 0) wait();
  }
  bool started() const { return pid_ > 0; }
  // Returns void because gtest's fatal assertions need that; a short write counts as a failure.
  void send(const std::string& line) {
    std::string l = line + "\n";
    ASSERT_EQ(write(to_, l.data(), l.size()), ssize_t(l.size()));
  }
  // The next answer line, or "" after the timeout (the answer never came).
  std::string answer(int timeoutMs = 20000) {
    // Looks in the buffer before reading, because one read may bring several answers or only part
    // of one. What follows the newline stays in buf_ for the next call. The timeout applies to
    // each wait for data, not to the whole answer.
    for (;;) {
      size_t nl = buf_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        return line;
      }
      pollfd pf{from_, POLLIN, 0};
      if (poll(&pf, 1, timeoutMs) <= 0) return "";
      char chunk[4096];
      ssize_t n = read(from_, chunk, sizeof chunk);
      // Zero means that the child closed its output, so no further answer can come.
      if (n <= 0) return "";
      buf_.append(chunk, size_t(n));
    }
  }
  // Without an answer this returns a null value instead of parsing an empty text, so the failure
  // names the command and not a parse error.
  json ask(const std::string& line) {
    send(line);
    std::string a = answer();
    EXPECT_FALSE(a.empty()) << "no answer to " << line;
    return a.empty() ? json() : json::parse(a);
  }
  void closeInput() {
    if (to_ >= 0) close(to_);
    to_ = -1;
  }
  int wait() {
    int st = 0;
    if (pid_ > 0) waitpid(pid_, &st, 0);
    // Forgets the process once it is collected, so the destructor does not wait for it again after
    // a test has called wait() itself.
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string buf_;
};

}  // namespace

TEST(HeadlessExecutable, ScriptedSessionGetsOneAnswerPerLine) {
  ketest::TempAssets tmp;
  // The answers are checked by position, a[0] to a[15], so a line added or removed here shifts all
  // the checks after it.
  std::string script =
      "{\"cmd\":\"scene\"}\n"
      "{\"cmd\":\"frames\",\"n\":10}\n"
      "this is not json\n"
      "{\"cmd\":\"find\",\"tag\":\"UI\"}\n"
      "{\"cmd\":\"object\",\"object\":\"spawn\"}\n"
      "{\"cmd\":\"object\",\"object\":\"ghost\"}\n"
      "{\"cmd\":\"find\",\"name\":\"fade\",\"inactive\":true}\n"
      "{\"cmd\":\"seconds\",\"t\":0.5}\n"
      "{\"cmd\":\"load\",\"scene\":\"Second\"}\n"
      "{\"cmd\":\"find\",\"name\":\"loader\"}\n"
      "{\"cmd\":\"find\",\"name\":\"Timer\"}\n"
      "{\"cmd\":\"load\",\"scene\":\"Broken\"}\n"
      "{\"cmd\":\"scene\"}\n"
      "{\"cmd\":\"time\"}\n"
      "{\"cmd\":\"screenshot\",\"file\":\"" + (tmp.dir() / "shots" / "a.png").string() + "\"}\n"
      "{\"cmd\":\"warp\"}\n";  // the script ends without quit: the end quits
  // At 50 frames a second the 10 frames and 0.5 s (25 more) make frame 35, and 35 / 50 is the 0.7
  // s expected from `time`. Loading scenes and refused commands add nothing to either.
  ExeRun r = runScript("--headless --quiet --fps 50 --seed 3 --size 640x360 --assets \"" + kAssets + "\" --data-dir \"" +
                        (tmp.dir() / "data").string() + "\" --script -",
                    script, tmp.dir());
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.size(), 16u) << r.err;
  std::vector<json> a;
  for (auto& l : r.out) a.push_back(json::parse(l));
  EXPECT_EQ(a[0], json::parse(R"({"ok":true,"scene":"Start"})"));  // the first scene of the build list
  EXPECT_EQ(a[1], json::parse(R"({"ok":true,"frame":10})"));
  EXPECT_EQ(a[2]["ok"], false);
  ASSERT_EQ(a[3]["objects"].size(), 1u);  // the inactive "Hidden" is not found
  EXPECT_EQ(a[4]["name"], "spawn");
  EXPECT_EQ(a[4]["tag"], "Respawn");
  EXPECT_EQ(a[4]["position"], json({-3, 1.5, 0}));
  EXPECT_NEAR(a[4]["rotation"].get<double>(), 90, 1e-3);
  EXPECT_EQ(a[5]["ok"], false);
  EXPECT_NE(a[5]["error"].get<std::string>().find("ghost"), std::string::npos);
  EXPECT_EQ(a[6]["objects"].size(), 1u);
  EXPECT_EQ(a[7]["frame"], 35);  // 0.5 s at 50 frames a second
  EXPECT_EQ(a[8], json::parse(R"({"ok":true,"scene":"Second","frame":35})"));
  EXPECT_EQ(a[9]["objects"].size(), 1u);  // the loader survives the scene change
  // Timer belonged to the first scene and is gone, unlike the loader.
  EXPECT_EQ(a[10]["objects"], json::array());
  EXPECT_EQ(a[11]["ok"], false);
  EXPECT_NE(a[11]["error"].get<std::string>().find("NoSuchComponent"), std::string::npos);
  EXPECT_EQ(a[12]["scene"], "Second");  // the broken scene left the current one alone
  EXPECT_DOUBLE_EQ(a[13]["unscaledTime"].get<double>(), 0.7);
  EXPECT_EQ(a[14]["ok"], true) << a[14];
  // A PNG of the screen size asked for (the width and height are the first fields of its header).
  std::string png = readFile(tmp.dir() / "shots" / "a.png");
  // The PNG signature takes 8 bytes, and the header chunk's length and type 4 each, so the width
  // starts at byte 16 and the height at byte 20. Both end at byte 24, hence the minimum size.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
  // PNG stores numbers with the highest byte first. Each char becomes unsigned before it is
  // widened, since a negative one would fill the upper bits: 640 is the bytes 0, 0, 2, 128, and
  // 128 is negative in a signed char.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 640u);
  EXPECT_EQ(be32(20), 360u);
  EXPECT_EQ(a[15]["ok"], false);
}

TEST(HeadlessExecutable, AnswersArriveWhileTheScriptIsStillOpen) {
  ketest::TempAssets tmp;
  Conversation c({"--headless", "--quiet", "--assets", kAssets, "--data-dir", (tmp.dir() / "data").string(), "--scene",
                  "Second", "--script", "-"});
  // Fatal, as the steps below would otherwise write to a pipe that does not exist.
  ASSERT_TRUE(c.started());
  // The program must flush after each answer: output to a pipe is normally held back until a
  // buffer fills, and this call would then time out.
  EXPECT_EQ(c.ask(R"({"cmd":"scene"})")["scene"], "Second");
  json found = c.ask(R"({"cmd":"find","name":"master"})");
  ASSERT_EQ(found["objects"].size(), 1u);
  std::string master = found["objects"][0];
  // The answer to one line decides the next one, as a program holding a conversation does.
  json o = c.ask(R"({"cmd":"object","object":")" + master + "\"}");
  EXPECT_EQ(o["tag"], "GameController");
  EXPECT_EQ(c.ask("{oops")["ok"], false);
  EXPECT_EQ(c.ask(R"({"cmd":"frames","n":3})")["frame"], 3);
  c.send(R"({"cmd":"prefs.set","key":"best1","float":12.5})");
  EXPECT_EQ(json::parse(c.answer())["ok"], true);
  EXPECT_EQ(c.ask(R"({"cmd":"quit"})")["ok"], true);
  // The input is still open here, so the exit is due to `quit` and not to the end of the script.
  // It also means that the first process is finished before the second one opens the same data
  // directory.
  EXPECT_EQ(c.wait(), 0);

  // A new process sees what the last one stored.
  ExeRun r = runScript("--headless --quiet --assets \"" + kAssets + "\" --data-dir \"" + (tmp.dir() / "data").string() +
                        "\" --script -",
                    "{\"cmd\":\"prefs\"}\n", tmp.dir());
  ASSERT_EQ(r.out.size(), 1u) << r.err;
  EXPECT_EQ(json::parse(r.out[0])["float"], json({{"best1", 12.5}}));
}

TEST(HeadlessExecutable, ScriptFromAFileAndAMissingStartScene) {
  ketest::TempAssets tmp;
  // The `frames` after `quit` must get no answer, which is why three lines are expected for four
  // commands.
  tmp.write("script.txt", "{\"cmd\":\"scene\"}\n{\"cmd\":\"frames\",\"n\":2}\n{\"cmd\":\"quit\"}\n{\"cmd\":\"frames\",\"n\":2}\n");
  ExeRun r = runScript("--headless --quiet --assets \"" + kAssets + "\" --data-dir \"" + (tmp.dir() / "data").string() +
                        "\" --scene Nowhere --script \"" + (tmp.dir() / "script.txt").string() + "\"",
                    "", tmp.dir());
  // A start scene that cannot be loaded is reported on the error stream but does not end the run.
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.out.size(), 3u);
  EXPECT_EQ(json::parse(r.out[0])["scene"], "");  // the driver still answers without a scene
  EXPECT_EQ(json::parse(r.out[1])["frame"], 2);
  EXPECT_NE(r.err.find("Nowhere"), std::string::npos);
}

TEST(HeadlessExecutable, BadArgumentsAreRefusedWithAMessage) {
  ketest::TempAssets tmp;
  struct Bad {
    const char* args;
    const char* message;
  };
  // Each case pairs a command line with a part of the message that identifies the problem, mostly
  // the option's own name.
  const Bad cases[] = {
      {"--headless", "--script"},
      {"--headless --script", "needs a value"},
      {"--fps 0 --headless --script -", "--fps"},
      {"--fps many --headless --script -", "--fps"},
      {"--size 100 --headless --script -", "--size"},
      {"--size 0x100 --headless --script -", "--size"},
      {"--seed -4 --headless --script -", "--seed"},
      {"--frobnicate", "unknown argument"},
      {"--headless --script /no/such/script", "cannot read the script"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.args);
    ExeRun r = runScript(c.args, "", tmp.dir());
    // Wrong usage exits with 2, distinct from the 1 with which --check-assets reports faulty
    // files. Nothing may appear on standard output, where a caller expects answers only.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  ExeRun help = runScript("--help", "", tmp.dir());
  EXPECT_EQ(help.status, 0);
  ASSERT_FALSE(help.out.empty());
  EXPECT_NE(help.out[0].find("usage: kestrel"), std::string::npos);
}

TEST(HeadlessExecutable, CheckAssetsNamesEveryFaultyFileAndFails) {
  ketest::TempAssets tmp;
  // Three files have one fault each: the misspelt "txet" in Sloppy, the unknown operation "nope"
  // in Dead, and the unknown key "colour" in the template odd. These make up the "3 problem(s)"
  // below; Good and fine must pass beside them.
  tmp.buildList(R"({"scenes":["Good","Sloppy","Dead"]})");
  tmp.write("levels.json", R"({"format":1,"levels":[]})");  // shipped assets always have a level manifest
  tmp.scene("Good", R"({"format":1,"objects":[{"name":"a","components":[{"type":"Text","text":"hi"}]}]})");
  tmp.scene("Sloppy", R"({"format":1,"objects":[{"name":"a","components":[{"type":"Text","txet":"hi"}]}]})");
  tmp.scene("Dead", R"({"format":1,"objects":[{"name":"b","components":[{"type":"Button","onClick":[{"method":"nope"}]}]}]})");
  tmp.templ("fine", R"({"object":{"name":"f"}})");
  tmp.templ("odd", R"({"object":{"name":"o","colour":1}})");
  ExeRun r = runScript("--check-assets --assets \"" + tmp.dir().string() + "\"", "", tmp.dir());
  EXPECT_EQ(r.status, 1);
  std::string all;
  for (const std::string& l : r.out) all += l + "\n";
  EXPECT_NE(all.find("scene Good: ok"), std::string::npos) << all;
  EXPECT_NE(all.find("scene Sloppy: warning: " + (tmp.dir() / "scenes" / "Sloppy.json").string() +
                     ": /objects/0/components/0/txet: unknown field \"txet\""),
            std::string::npos) << all;
  EXPECT_NE(all.find("scene Dead: warning: "), std::string::npos) << all;
  EXPECT_NE(all.find("operation \"nope\""), std::string::npos) << all;
  EXPECT_NE(all.find("template fine: ok"), std::string::npos) << all;
  EXPECT_NE(all.find("/object/colour: unknown object key"), std::string::npos) << all;
  EXPECT_NE(all.find("3 problem(s)"), std::string::npos) << all;

  // Replacing just the three faulty files must bring the exit code back to 0.
  tmp.scene("Sloppy", R"({"format":1,"objects":[]})");
  tmp.scene("Dead", R"({"format":1,"objects":[]})");
  tmp.templ("odd", R"({"object":{"name":"o"}})");
  EXPECT_EQ(runScript("--check-assets --assets \"" + tmp.dir().string() + "\"", "", tmp.dir()).status, 0);
}

// A scene the build list names with no file yet is listed and passes; --strict-missing (once every level is
// there) fails it, naming the file it looked for.
TEST(HeadlessExecutable, CheckAssetsListsMissingScenesAndFailsThemOnlyWhenStrict) {
  ketest::TempAssets tmp;
  tmp.buildList(R"({"scenes":["Good","Later","AlsoLater"]})");
  tmp.write("levels.json", R"({"format":1,"levels":[]})");
  tmp.scene("Good", R"({"format":1,"objects":[]})");
  const std::string args = "--check-assets --assets \"" + tmp.dir().string() + "\"";
  // Puts the output back into one text, so a check does not depend on which line a message is on.
  auto joined = [](const ExeRun& r) {
    std::string all;
    for (const std::string& l : r.out) all += l + "\n";
    return all;
  };
  ExeRun lenient = runScript(args, "", tmp.dir());
  EXPECT_EQ(lenient.status, 0) << joined(lenient);
  EXPECT_NE(joined(lenient).find("not made yet (named by the build list, no file): Later AlsoLater"), std::string::npos)
      << joined(lenient);
  EXPECT_NE(joined(lenient).find("0 problem(s)"), std::string::npos) << joined(lenient);

  // The same files as before with only the flag added: the two missing scenes now count as "2
  // problem(s)", while Good still passes.
  ExeRun strict = runScript(args + " --strict-missing", "", tmp.dir());
  EXPECT_EQ(strict.status, 1);
  const std::string all = joined(strict);
  EXPECT_NE(all.find("scene Later: error: named by the build list, no file " + (tmp.dir() / "scenes" / "Later.json").string()),
            std::string::npos) << all;
  EXPECT_NE(all.find("scene AlsoLater: error: "), std::string::npos) << all;
  EXPECT_NE(all.find("scene Good: ok"), std::string::npos) << all;
  EXPECT_NE(all.find("2 problem(s)"), std::string::npos) << all;

  tmp.scene("Later", R"({"format":1,"objects":[]})");
  tmp.scene("AlsoLater", R"({"format":1,"objects":[]})");
  EXPECT_EQ(runScript(args + " --strict-missing", "", tmp.dir()).status, 0);
}

TEST(HeadlessExecutable, DumpSchemaListsEveryTypeWithItsFieldsKindsAndDefaults) {
  ketest::TempAssets tmp;
  ExeRun r = runScript("--dump-schema", "", tmp.dir());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text;
  // The JSON may be spread over several lines. Joining them without newlines is harmless, because
  // a raw newline in JSON can stand only between tokens.
  for (const std::string& l : r.out) text += l;
  json s = json::parse(text);
  const json& text_ = s["types"]["Text"];
  EXPECT_EQ(text_["base"], "UIGraphic");
  EXPECT_EQ(text_["fields"]["fontSize"], json({{"kind", "int"}, {"default", 24}}));
  EXPECT_EQ(text_["fields"]["text"]["kind"], "text");
  EXPECT_EQ(text_["fields"]["color"]["kind"], "colour");  // inherited fields are listed too
  const json& button = s["types"]["Button"];
  // A compound kind is nested: onClick is an array whose elements are records, and the record
  // lists a kind for each of its fields, here "text" for method.
  EXPECT_EQ(button["fields"]["onClick"]["kind"]["array"]["record"]["method"], "text");
  EXPECT_EQ(button["methods"]["press"], 0);
  // Game types are there as well: the loader's component, with its operations.
  ASSERT_TRUE(s["types"].contains("loadlevel"));
  EXPECT_TRUE(s["types"]["loadlevel"]["methods"].contains("loadlv"));
  EXPECT_EQ(s["types"]["Collider2D"]["abstract"], true);
}
