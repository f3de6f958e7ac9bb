/*
 * Checks how facts become a Hardware record and a number of lines, and how the Linux probe gets
 * those facts. FixedProbe supplies chosen or missing answers to detectWith and suggestedLinesWith,
 * so these tests do not depend on the computer they run on. The parsers of LinuxHardwareProbe get
 * literal file text. The last two tests start real programs, and the final one also needs readable
 * system files.
 */
#include "harlune_model/models/hardware.h"
#include "harlune_model/models/hardware_probe.h"
#include "harlune_model/models/linux_hardware_probe.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

using harlune::Hardware;
using harlune::LinuxHardwareProbe;

namespace {

// Fixed facts, as a computer would report them.
struct FixedProbe : harlune::HardwareProbe {
    QString brand = QStringLiteral("Apple M2 Pro");
    // 16 * 1024 * 1024 * 1024 bytes, so the record must show exactly 16 GiB.
    QString memory = QStringLiteral("17179869184");
    QString arch = QStringLiteral("arm64");
    QString os = QStringLiteral("macOS 14.5");
    // The fourth field, 104857600 KiB, is the free space and makes exactly 100 GiB.
    QString df = QStringLiteral("Filesystem 1024-blocks Used Available Capacity Mounted on\n"
                                "/dev/disk3s5 482797652 300000000 104857600 75% /System/Volumes/Data");
    int coreCount = 10;
    // Makes cpuBrand throw, which aborts detectWith. It has no effect on suggestedLinesWith, which
    // asks for the memory alone.
    bool fail = false;

    QString cpuBrand() override {
        if (fail)
            throw std::runtime_error("no facts");
        return brand;
    }
    QString memoryBytes() override { return memory; }
    QString machine() override { return arch; }
    QString osName() override { return os; }
    QString diskFreeReport() override { return df; }
    int cores() override { return coreCount; }
};

} // namespace

TEST(Hardware, DetectReadsTheFacts) {
    FixedProbe probe;
    const Hardware hardware = Hardware::detectWith(probe);
    EXPECT_EQ(hardware.os, "macOS 14.5");
    EXPECT_EQ(hardware.chip, "Apple M2 Pro");
    EXPECT_EQ(hardware.gpu, QString::fromUtf16(u"Apple M2 Pro GPU \u00b7 Metal"));
    EXPECT_EQ(hardware.cores, 10);
    EXPECT_DOUBLE_EQ(hardware.memoryGb, 16.0);
    EXPECT_DOUBLE_EQ(hardware.diskFreeGb, 100.0);
    EXPECT_TRUE(hardware.metal);
    EXPECT_EQ(hardware.gpuLabel(), QString::fromUtf16(u"GPU (Metal) \u00b7 shared memory"));
}

TEST(Hardware, MissingFactsFallBackPieceByPiece) {
    FixedProbe probe;
    // One fact at a time is missing or unreadable, and each affects its own field: the empty brand
    // gives "Mac", and "lots" gives memory 0. The operating system and the cores are still read
    // normally.
    probe.brand.clear();
    probe.memory = QStringLiteral("lots");
    probe.arch = QStringLiteral("x86_64");
    const Hardware hardware = Hardware::detectWith(probe);
    EXPECT_EQ(hardware.chip, "Mac");
    EXPECT_EQ(hardware.gpu, "Integrated");
    EXPECT_FALSE(hardware.metal);
    EXPECT_EQ(hardware.memoryGb, 0);
    EXPECT_EQ(hardware.gpuLabel(), "CPU only");

    // The brand is still empty here, so the label must fall back to "Apple" in front of the GPU
    // text.
    probe.arch = QStringLiteral("arm64");
    EXPECT_EQ(Hardware::detectWith(probe).gpu, QString::fromUtf16(u"Apple GPU \u00b7 Metal"));
    probe.arch = QStringLiteral("aarch64"); // Linux on ARM has no Metal
    EXPECT_FALSE(Hardware::detectWith(probe).metal);
}

TEST(Hardware, DiskReportParsing) {
    struct Case {
        const char* name;
        QString report;
        double expected;
    };
    // A text without a second line gives 0, and so does a second line with fewer than four fields.
    // In the last case runs of blanks and a tab count as one separator each, so 2097152 is still
    // the fourth field and gives 2 GiB.
    const Case cases[] = {
        {"header only", "Filesystem 1024-blocks Used Available Capacity Mounted on", 0},
        {"empty", "", 0},
        {"too few fields", "header\n/dev/sda1 100 50", 0},
        {"not a number", "header\n/dev/sda1 100 50 lots 50% /", 0},
        {"blanks and tabs", "header\n/dev/sda1   100\t50    2097152 50% /home", 2},
    };
    for (const Case& c : cases) {
        // A new probe for each case keeps the other facts valid, so the report is the one thing
        // that varies.
        FixedProbe probe;
        probe.df = c.report;
        EXPECT_DOUBLE_EQ(Hardware::detectWith(probe).diskFreeGb, c.expected) << c.name;
    }
}

TEST(Hardware, ProbeFailureGivesTheFallbackRecord) {
    FixedProbe probe;
    probe.fail = true;
    const Hardware hardware = Hardware::detectWith(probe);
    EXPECT_EQ(hardware.os, "macos");
    EXPECT_EQ(hardware.chip, "Unknown processor");
    EXPECT_EQ(hardware.gpu, "Unknown");
    EXPECT_EQ(hardware.memoryGb, 0);
    EXPECT_EQ(hardware.diskFreeGb, 0);
    EXPECT_FALSE(hardware.metal);
    // The fallback takes its cores from this computer and not from the probe's 10, so the test can
    // just require a positive number.
    EXPECT_GT(hardware.cores, 0);
}

TEST(Hardware, SuggestedLinesByMemory) {
    struct Case {
        QString memory;
        int expected;
    };
    // The 64-bit type matters for the products below: 8 * 2^30 already exceeds a 32-bit int.
    const qint64 gib = qint64(1) << 30;
    // The sizes sit on the limits, where the limit itself still belongs to the lower step: 8 GiB
    // gives 1 and one byte more gives 2. Zero, empty and non-integer texts give the 2 of unknown
    // memory, while a known 4 GiB gives 1.
    const Case cases[] = {
        {QString::number(8 * gib), 1},   {QString::number(8 * gib + 1), 2},
        {QString::number(16 * gib), 2},  {QString::number(18 * gib), 2},
        {QString::number(24 * gib), 3},  {QString::number(32 * gib), 4},
        {QString::number(48 * gib), 6},  {QString::number(64 * gib), 8},
        {QString::number(96 * gib), 10}, {QStringLiteral("0"), 2},
        {QStringLiteral(""), 2},         {QStringLiteral("17179869184.0"), 2},
        {QStringLiteral("lots"), 2},     {QString::number(4 * gib), 1},
    };
    for (const Case& c : cases) {
        FixedProbe probe;
        probe.memory = c.memory;
        EXPECT_EQ(Hardware::suggestedLinesWith(probe), c.expected) << c.memory.toStdString();
    }
}

TEST(LinuxHardwareProbe, ParsesProcFilesAndOsRelease) {
    // The second processor has a different name, which shows that the first matching line wins.
    EXPECT_EQ(LinuxHardwareProbe::cpuBrandFrom("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                               "model name\t: Intel(R) Core(TM) i7-10510U CPU @ 1.80GHz\n"
                                               "processor\t: 1\nmodel name\t: other\n"),
              "Intel(R) Core(TM) i7-10510U CPU @ 1.80GHz");
    // Without a "model name" line the search moves on to "Model".
    EXPECT_EQ(LinuxHardwareProbe::cpuBrandFrom(
                  "processor : 0\nBogoMIPS : 108.00\nModel : Raspberry Pi 5 Model B\n"),
              "Raspberry Pi 5 Model B");
    EXPECT_EQ(LinuxHardwareProbe::cpuBrandFrom(""), "");

    // 16318412 KiB make 16710053888 bytes, too many for 32 bits, hence the qint64 in the expected
    // value.
    EXPECT_EQ(LinuxHardwareProbe::memoryBytesFrom("MemTotal:       16318412 kB\nMemFree:  1 kB\n"),
              QString::number(qint64(16318412) * 1024));
    EXPECT_EQ(LinuxHardwareProbe::memoryBytesFrom("MemFree: 1 kB\n"), "");
    // The count is larger than a qint64 can hold, so the result must be empty and not a wrapped
    // number.
    EXPECT_EQ(LinuxHardwareProbe::memoryBytesFrom("MemTotal: 99999999999999999999 kB\n"), "");

    // PRETTY_NAME comes last in the text and still wins over NAME and VERSION_ID.
    EXPECT_EQ(LinuxHardwareProbe::osNameFrom("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
                                             "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(LinuxHardwareProbe::osNameFrom("NAME=Alpine\nVERSION_ID=3.19\n"), "Alpine 3.19");
    EXPECT_EQ(LinuxHardwareProbe::osNameFrom(""), "Linux");
}

TEST(LinuxHardwareProbe, RunGivesEmptyTextForFailures) {
    // The three calls cover a success whose output is trimmed, an exit code of 3 that discards the
    // output already written, and a program that cannot start.
    EXPECT_EQ(LinuxHardwareProbe::run("sh", {"-c", "echo '  hi  '"}), "hi");
    EXPECT_EQ(LinuxHardwareProbe::run("sh", {"-c", "echo out; exit 3"}), "");
    EXPECT_EQ(LinuxHardwareProbe::run("/nonexistent/program", {}), "");
}

TEST(LinuxHardwareProbe, DetectOnThisComputer) {
    // Runs the whole coroutine with the real probe. The facts differ between computers, so the
    // checks are wide bounds and not exact values.
    const Hardware hardware = platform::testing::runTask(Hardware::detect());
    EXPECT_GT(hardware.memoryGb, 0.1);
    EXPECT_GT(hardware.cores, 0);
    EXPECT_GT(hardware.diskFreeGb, 0);
    EXPECT_FALSE(hardware.os.isEmpty());
    EXPECT_GE(Hardware::suggestedLines(), 1);
    EXPECT_LE(Hardware::suggestedLines(), 10);
}
