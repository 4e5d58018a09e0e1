// vrqctl line apply and line diff on a line of four simulated cameras, two on
// pseudo-terminals and two behind a real ser2net: products loaded and read
// back, drift found, and a swapped or wrong camera stopping the whole apply
// before any write.
#include "device_server.h"
#include "sha256.h"
#include "vrqctl_process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

using clitest::Camsim;
using clitest::FileText;
using clitest::Lines;
using clitest::RunVrqctl;
using clitest::TempDir;
using clitest::WriteBytes;

// The simulated cameras report serial number 1234567.
constexpr const char* kSimulatedSerial = "1234567";

// The messages of a simulator's --log that write: a register message whose
// command byte has bit 7 clear.
std::vector<std::string> Writes(const std::string& log) {
    std::vector<std::string> writes;
    for (const std::string& text : Lines(FileText(log))) {
        // A line of exactly 14 characters is parsed: the two characters from offset 4 are read as
        // a hex byte, and the line is kept only when that byte's bit 7 is clear. A line of any
        // other length is kept without parsing. For example, "01FF010C012C00" gives byte 0x01, and
        // 0x01 & 0x80 is 0, so it counts as a write.
        if (text.size() != 14 || (std::stoi(text.substr(4, 2), nullptr, 16) & 0x80) == 0) {
            writes.push_back(text);
        }
    }
    return writes;
}

// One [[position]] entry of a line file as LineText writes it. The model is written as a bare
// number, and an empty serial leaves the serial key out.
struct PositionSpec {
    std::string name;
    std::string device;
    int model;
    std::string serial;
};

std::string LineText(const std::vector<PositionSpec>& positions,
                     const std::vector<std::pair<std::string, std::string>>& products) {
    std::string text = "name = \"Line 3\"\n";
    for (const PositionSpec& position : positions) {
        text += "[[position]]\nname = \"" + position.name + "\"\ndevice = \"" + position.device +
                "\"\nmodel = " + std::to_string(position.model) + "\n";
        // The key is left out rather than written empty, so such a position is commissioned by
        // model alone.
        if (!position.serial.empty()) {
            text += "serial = \"" + position.serial + "\"\n";
        }
    }
    for (const auto& [product, recipe] : products) {
        text += "[product." + product + "]\n";
        for (const PositionSpec& position : positions) {
            text += position.name + " = \"" + recipe + "-" + position.name + ".H57\"\n";
        }
    }
    return text;
}

// A recipe of `model` with `gain`, saved from a scratch simulator.
void SaveRecipe(const TempDir& dir, int model, const std::string& gain, const std::string& path) {
    // The scratch simulator lives only for this call, so each recipe is read from a fresh camera
    // of the given model with just its gain changed.
    Camsim source(dir, {"--model", std::to_string(model)});
    ASSERT_TRUE(source.Serving());
    ASSERT_EQ(RunVrqctl({"--port", source.Link(), "set", "gain", gain}).status, 0);
    ASSERT_EQ(RunVrqctl({"--port", source.Link(), "save", path}).status, 0);
}

// Four model-4 cameras: top and side on pseudo-terminals, left behind ser2net
// with RFC 2217, right behind it raw; each simulator logs what it accepted.
class VrqctlLineFourPositions : public ::testing::Test {
protected:
    void SetUp() override {
        // Two of the four positions are reached only through ser2net, so a missing program stops
        // SetUp before any simulator starts.
        ASSERT_FALSE(DeviceServer::Program().empty()) << "ser2net is not installed";
        // The order matters: indexes 2 and 3 of m_cameras are the ones put behind device servers
        // below, and m_positions pairs each index with the same name.
        for (const char* name : {"top", "side", "left", "right"}) {
            // Each simulator logs to <name>.log, the file that ExpectNoWrites and the tests read
            // back.
            m_cameras.push_back(std::make_unique<Camsim>(
                m_dir, std::vector<std::string>{"--model", "4", "--log", Log(name)}));
            ASSERT_TRUE(m_cameras.back()->Serving());
        }
        // From here on, vrqctl reaches left and right only through the network URLs of these
        // servers, never through their pseudo-terminals.
        m_telnet = std::make_unique<DeviceServer>(m_cameras[2]->Link());
        m_raw = std::make_unique<DeviceServer>(m_cameras[3]->Link());
        ASSERT_TRUE(m_telnet->Ready() && m_raw->Ready());
        // Every position is commissioned as model 4 with the simulated serial, so an untouched rig
        // matches its line file.
        m_positions = {{"top", m_cameras[0]->Link(), 4, kSimulatedSerial},
                       {"side", m_cameras[1]->Link(), 4, kSimulatedSerial},
                       {"left", m_telnet->TelnetUrl(), 4, kSimulatedSerial},
                       {"right", m_raw->RawUrl(), 4, kSimulatedSerial}};
    }

    std::string Log(const std::string& position) const { return m_dir / (position + ".log"); }
    // Gives the path in the scratch folder, matching the relative name that LineText writes and
    // the path vrqctl is expected to print.
    std::string Recipe(const std::string& product, const std::string& position) const {
        return m_dir / (product + "-" + position + ".H57");
    }
    // Overwrites any earlier line3.toml with products A and B. Tests that swap a camera change
    // m_positions first and then call this.
    std::string WriteLine(const std::vector<PositionSpec>& positions) const {
        const std::string path = m_dir / "line3.toml";
        WriteBytes(path, LineText(positions, {{"A", "A"}, {"B", "B"}}));
        return path;
    }
    // Every position's recipe of A holds gain 300 + its number, of B 70 + it.
    void SaveProducts(int model = 4) {
        // The number follows m_positions order: top 0, side 1, left 2, right 3. So side's A recipe
        // holds gain 301 and right's B recipe holds 73, the values the first test reads back.
        int number = 0;
        for (const PositionSpec& position : m_positions) {
            SaveRecipe(m_dir, model, std::to_string(300 + number), Recipe("A", position.name));
            SaveRecipe(m_dir, model, std::to_string(70 + number), Recipe("B", position.name));
            ++number;
        }
    }
    // vrqctl with the audit log in the scratch folder.
    clitest::Outcome Vrqctl(const std::vector<std::string>& arguments) const {
        // Only calls through this helper set VRQ_AUDIT. The plain RunVrqctl calls used for diff
        // leave the audit log alone, which is why two applies over four positions give exactly
        // eight records.
        return RunVrqctl(arguments, {"VRQ_AUDIT=" + AuditLog()});
    }
    std::string AuditLog() const { return m_dir / "audit.jsonl"; }
    // The audit log's record of the load of `recipe`, or the empty text.
    std::string RecordOf(const std::string& recipe) const {
        // A substring search for the recipe's path as the "file" value; the first matching record
        // wins, and no match yields the empty string.
        for (const std::string& record : Lines(FileText(AuditLog()))) {
            if (record.find("\"file\":\"" + recipe + "\"") != std::string::npos) {
                return record;
            }
        }
        return {};
    }
    // Each position whose log holds any message that Writes keeps fails on its own, naming the
    // position.
    void ExpectNoWrites() const {
        for (const PositionSpec& position : m_positions) {
            EXPECT_EQ(Writes(Log(position.name)), std::vector<std::string>{})
                << position.name << " received a write";
        }
    }

    TempDir m_dir;
    std::vector<std::unique_ptr<Camsim>> m_cameras;
    std::unique_ptr<DeviceServer> m_telnet;
    std::unique_ptr<DeviceServer> m_raw;
    std::vector<PositionSpec> m_positions;
};

TEST_F(VrqctlLineFourPositions, ApplyThenDiffHoldsAndASetDrifts) {
    SaveProducts();
    const std::string line = WriteLine(m_positions);

    // Runs through Vrqctl, so every load is audited.
    auto apply = Vrqctl({"line", "apply", line, "A"});
    ASSERT_EQ(apply.status, 0) << apply.out << apply.err;
    auto lines = Lines(apply.out);
    ASSERT_EQ(lines.size(), 4u) << apply.out;
    // Rows come in line-file order, tab-separated: position, device, reported model, serial,
    // recipe path, SHA-256 of the recipe file, and the outcome.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PositionSpec& position = m_positions[i];
        const std::string recipe = Recipe("A", position.name);
        EXPECT_EQ(lines[i], position.name + "\t" + position.device + "\tVR-Q440PLK/SLK\t1234567\t" +
                                recipe + "\t" + Sha256Hex(FileText(recipe)) +
                                "\tapplied and verified");
    }
    // With every camera holding its A recipe, diff prints nothing and exits 0.
    auto diff = RunVrqctl({"line", "diff", line, "A"});
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
    EXPECT_EQ(diff.out, "");

    // The gain is changed straight through the side camera's pseudo-terminal, outside the line.
    // Diff then exits 3 with one row per differing parameter: position, index 10, name, the
    // recipe's 301, the camera's 5, and both values as text.
    ASSERT_EQ(RunVrqctl({"--port", m_cameras[1]->Link(), "set", "gain", "5"}).status, 0);
    diff = RunVrqctl({"line", "diff", line, "A"});
    EXPECT_EQ(diff.status, 3) << diff.err;
    EXPECT_EQ(Lines(diff.out),
              std::vector<std::string>{"side\t10\tGAIN\t301\t5\t10.7758 dB\t0.1790 dB"})
        << diff.err;

    // Applying B over A must succeed in the same way and audit four more loads.
    apply = Vrqctl({"line", "apply", line, "B"});
    ASSERT_EQ(apply.status, 0) << apply.out << apply.err;
    lines = Lines(apply.out);
    ASSERT_EQ(lines.size(), 4u) << apply.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string recipe = Recipe("B", m_positions[i].name);
        // Only the recipe path and its hash are checked for B, framed by tabs so that a partial
        // match cannot pass.
        EXPECT_NE(lines[i].find("\t" + recipe + "\t" + Sha256Hex(FileText(recipe)) + "\t"),
                  std::string::npos)
            << lines[i];
    }
    // One load record per position and product, with the recipe's hash.
    EXPECT_EQ(Lines(FileText(AuditLog())).size(), 8u) << FileText(AuditLog());
    // The right position's record names the product and carries the hash of the exact file loaded.
    const std::string record = RecordOf(Recipe("B", "right"));
    EXPECT_NE(record.find("\"product\":\"B\""), std::string::npos) << record;
    EXPECT_NE(record.find("\"file_sha256\":\"" + Sha256Hex(FileText(Recipe("B", "right")))),
              std::string::npos)
        << record;
    EXPECT_EQ(RunVrqctl({"line", "diff", line, "B"}).status, 0);
    // Reading back through the raw TCP URL gives 73, the 70 + 3 that SaveProducts stored for
    // right, the fourth position.
    const auto gain = RunVrqctl({"--port", m_raw->RawUrl(), "get", "gain"});
    EXPECT_EQ(gain.out, "73\n") << gain.err;
}

TEST_F(VrqctlLineFourPositions, AReplacedCameraStopsTheApplyBeforeAnyWrite) {
    SaveProducts();
    // The camera behind ser2net with RFC 2217 is swapped for one with another
    // serial number; the line file still names the one commissioned there.
    m_telnet.reset();
    // The old device server was stopped first, because it serves the simulator being replaced.
    // This new simulator writes to left.log again, so ExpectNoWrites below watches the swapped
    // camera.
    m_cameras[2] =
        std::make_unique<Camsim>(m_dir, std::vector<std::string>{"--model", "4", "--serial",
                                                                 "0012399", "--log", Log("left")});
    ASSERT_TRUE(m_cameras[2]->Serving());
    m_telnet = std::make_unique<DeviceServer>(m_cameras[2]->Link());
    ASSERT_TRUE(m_telnet->Ready());
    // The new server's URL is written back into the position, so the line file reaches the swapped
    // camera.
    m_positions[2].device = m_telnet->TelnetUrl();
    const std::string line = WriteLine(m_positions);

    // Check exits 3 and shows the reported serial beside the one the line file names.
    const auto check = Vrqctl({"line", "check", line});
    EXPECT_EQ(check.status, 3) << check.err;
    EXPECT_NE(check.out.find("left\t" + m_telnet->TelnetUrl() +
                             "\tVR-Q440PLK/SLK\t0012399\treplaced (the line file names serial "
                             "number 1234567)\n"),
              std::string::npos)
        << check.out;

    // Without --accept-replacement, one replaced camera refuses the whole apply with status 3. The
    // three matching positions get no write either, as ExpectNoWrites checks on all four logs, and
    // nothing is audited.
    const auto refused = Vrqctl({"line", "apply", line, "A"});
    EXPECT_EQ(refused.status, 3) << refused.out << refused.err;
    EXPECT_NE(refused.out.find("\tnot applied: replaced (the line file names serial number "
                               "1234567)\n"),
              std::string::npos)
        << refused.out;
    EXPECT_NE(refused.err.find("nothing was written to any camera of the line"), std::string::npos)
        << refused.err;
    ExpectNoWrites();
    EXPECT_EQ(FileText(AuditLog()), "");

    // --accept-replacement is a global option given before the line command; it lets the apply go
    // ahead and notes the serial swap on the left row.
    const auto accepted = Vrqctl({"--accept-replacement", "line", "apply", line, "A"});
    EXPECT_EQ(accepted.status, 0) << accepted.out << accepted.err;
    EXPECT_NE(accepted.out.find("\tapplied and verified; serial number 0012399 replaces 1234567 "
                                "of the line file\n"),
              std::string::npos)
        << accepted.out;
    EXPECT_FALSE(Writes(Log("left")).empty());
    // The record keeps both the serial now at the position and the one the line file commissioned.
    const std::string record = RecordOf(Recipe("A", "left"));
    EXPECT_NE(record.find("\"serial\":\"0012399\""), std::string::npos) << record;
    EXPECT_NE(record.find("\"commissioned_serial\":\"1234567\""), std::string::npos) << record;
    EXPECT_NE(record.find("\"product\":\"A\""), std::string::npos) << record;
    // A position whose camera matches its commissioned serial gets no commissioned_serial key at
    // all.
    EXPECT_EQ(RecordOf(Recipe("A", "top")).find("commissioned_serial"), std::string::npos)
        << "the cameras commissioned at their positions name one serial number";
}

TEST_F(VrqctlLineFourPositions, ACameraOfAnotherModelStopsTheApplyBeforeAnyWrite) {
    SaveProducts();
    // The side camera is swapped for a model-0 camera; the line file still
    // names model 4 there.
    m_cameras[1] = std::make_unique<Camsim>(
        m_dir, std::vector<std::string>{"--model", "0", "--log", Log("side")});
    ASSERT_TRUE(m_cameras[1]->Serving());
    // The replacement simulator has another link, so the position follows it. It still reports
    // serial 1234567, so only the model differs.
    m_positions[1].device = m_cameras[1]->Link();
    const std::string line = WriteLine(m_positions);

    // Even with --accept-replacement, the model mismatch refuses the apply with status 3:
    // accepting covers a new serial, not another model.
    const auto refused = Vrqctl({"--accept-replacement", "line", "apply", line, "A"});
    EXPECT_EQ(refused.status, 3) << refused.out << refused.err;
    // The refused row still shows the model the camera reports and the recipe it would have
    // received.
    EXPECT_NE(refused.out.find("side\t" + m_cameras[1]->Link() + "\tVR-Q410PLK/SLK\t1234567\t" +
                               Recipe("A", "side") + "\t"),
              std::string::npos)
        << refused.out;
    EXPECT_NE(refused.out.find("\tnot applied: model (the line file names VR-Q440PLK/SLK)\n"),
              std::string::npos)
        << refused.out;
    ExpectNoWrites();
    EXPECT_EQ(FileText(AuditLog()), "");
}

// lineText is the whole line file, command holds the line sub-command and the product, and message
// is a fragment expected on stderr, mostly a file:line location.
struct RefusedCase {
    const char* description;
    std::string lineText;
    std::vector<std::string> command;
    std::string message;
};

TEST(VrqctlLineRecipes, AWrongLineFileOrProductOpensNothing) {
    TempDir dir;
    // Both cameras log what they receive, so the final checks show that no case reached either.
    Camsim camera(dir, {"--model", "4", "--log", dir / "camera.log"});
    Camsim other(dir, {"--model", "4", "--log", dir / "other.log"});
    ASSERT_TRUE(camera.Serving() && other.Serving());
    SaveRecipe(dir, 4, "300", dir / "A-top.H57");
    SaveRecipe(dir, 4, "300", dir / "A-side.H57");
    WriteBytes(dir / "damaged.H57", "no settings");
    // top and side are four lines each, and sameCamera names the first camera under its Slave()
    // name.
    const std::string top =
        "[[position]]\nname = \"top\"\ndevice = \"" + camera.Link() + "\"\nmodel = 4\n";
    const std::string side =
        "[[position]]\nname = \"side\"\ndevice = \"" + other.Link() + "\"\nmodel = 4\n";
    const std::string sameCamera =
        "[[position]]\nname = \"side\"\ndevice = \"" + camera.Slave() + "\"\nmodel = 4\n";
    const RefusedCase cases[] = {
        {"malformed", "name = \"Line 3\"\n[[position]\n", {"apply", "A"}, "line.toml:2:"},
        {"position without a device",
         "[[position]]\nname = \"top\"\nmodel = 4\n",
         {"diff", "A"},
         "line.toml:1:"},
        {"unknown product",
         top + "[product.A]\ntop = \"A-top.H57\"\n",
         {"apply", "C"},
         "no product is named 'C'"},
        {"product naming an unknown position",
         top + "[product.A]\ntop = \"A-top.H57\"\nbottom = \"A-top.H57\"\n",
         {"apply", "A"},
         "line.toml:7:"},
        {"missing recipe",
         top + side + "[product.A]\ntop = \"A-top.H57\"\nside = \"none.H57\"\n",
         {"diff", "A"},
         "line.toml:11: the recipe of position 'side'"},
        {"two positions on one camera",
         top + sameCamera + "[product.A]\ntop = \"A-top.H57\"\nside = \"A-side.H57\"\n",
         {"apply", "A"},
         "line.toml:5: "},
    };
    const std::string line = dir / "line.toml";
    for (const RefusedCase& refused : cases) {
        WriteBytes(line, refused.lineText);
        // The line file sits between the sub-command and the product.
        std::vector<std::string> arguments = {"line", refused.command[0], line, refused.command[1]};
        const auto outcome = RunVrqctl(arguments);
        // Each refusal exits 2, names its cause on stderr and prints nothing on stdout.
        EXPECT_EQ(outcome.status, 2) << refused.description << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(refused.message), std::string::npos)
            << refused.description << "\n"
            << outcome.err;
        EXPECT_EQ(outcome.out, "") << refused.description;
    }
    // A recipe file that exists but holds no settings is not a mistake in the line file: it exits
    // 1 and names the file.
    WriteBytes(line, top + "[product.A]\ntop = \"damaged.H57\"\n");
    const auto damaged = RunVrqctl({"line", "apply", line, "A"});
    EXPECT_EQ(damaged.status, 1) << damaged.err;
    EXPECT_NE(damaged.err.find("damaged.H57"), std::string::npos) << damaged.err;
    // Empty logs after every case, the damaged recipe included, show that each refusal came before
    // any message to a camera.
    EXPECT_EQ(FileText(dir / "camera.log"), "") << "nothing reached the camera";
    EXPECT_EQ(FileText(dir / "other.log"), "") << "nothing reached the camera";
}

} // namespace
