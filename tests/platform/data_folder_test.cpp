/*
 * Checks which data folders are accepted. Resolve hands a given path back unchanged, and an empty
 * one stays empty; Use refuses an empty path, a file and a path below a file, with three log lines
 * in all.
 */
#include "platform/data_folder.h"
#include "support/offline_audio_log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace wf
{
namespace
{
TEST(DataFolder, AFolderGivenOnTheCommandLineIsTakenAsItIsAndAnEmptyOneRefused)
{
    EXPECT_EQ(DataFolder::Resolve(std::filesystem::path("/tmp/beats")), std::filesystem::path("/tmp/beats"));
    EXPECT_EQ(DataFolder::Resolve(std::filesystem::path()), std::filesystem::path())
        << "an empty folder must not quietly become the default one";

    const test::TempFolder temp;
    std::ofstream(temp / "a file") << "x";
    test::CapturedLog log;
    EXPECT_FALSE(DataFolder::Use(std::filesystem::path()));
    EXPECT_FALSE(DataFolder::Use(temp / "a file"));
    EXPECT_FALSE(DataFolder::Use(temp / "a file" / "below"));
    EXPECT_EQ(log.Size(), 3u);
}
} // namespace
} // namespace wf
