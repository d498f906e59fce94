#include "plugin_registration.h"

#include "engine/standin_control.h"
#include "engine_project.h"
#include "plugins/auth_core_plugin.h"
#include "plugins/cloud_auth_plugin.h"
#include "standin_record.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An engine of the stand-in library, started without a window.
class StandinEngine
{
public:
    // Members are built in declaration order: the project, then the Desc that reads it, then the
    // controller made from the Desc, so that order must stay.
    StandinEngine()
        : m_project(L"data", L"C:\\felthaven")
        , m_desc(m_project)
        , m_controller(embedControllerCreate(640, 480, m_desc.get()))
    {}
    // Destroying the controller shuts the engine down, and that is where the plug-in release lines
    // come from.
    ~StandinEngine() { embedControllerDestroy(m_controller); }

    EmbedEngine *engine() const { return embedControllerEngine(m_controller); }

private:
    EngineProject m_project;
    EngineProject::Desc m_desc;
    EmbedViewController *m_controller;
};

class PluginRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override { standinReset(); }
    void TearDown() override { standinReset(); }
};

std::vector<std::string> registrationLines()
{
    return linesStartingWithAny(standinRecordLines(), {"registrar ", "plugin "});
}

TEST_F(PluginRegistrationTest, EveryPluginGetsItsOwnRegistrarInTheFixedOrder)
{
    {
        StandinEngine engine;
        ASSERT_NE(engine.engine(), nullptr);
        RegisterAllPlugins(engine.engine());

        // Each plug-in gets a registrar named after it before it runs, and the two authentication
        // plug-ins record no "registering" line of their own.
        const std::vector<std::string> expected = {
            "registrar DeepLinksPlugin",
            "plugin deep_links registering",
            "plugin added DeepLinksPlugin",
            "registrar AudioPlaybackPlugin",
            "plugin audio_playback registering",
            "plugin added AudioPlaybackPlugin",
            "registrar FileSelectorPlugin",
            "plugin file_selector registering",
            "plugin added FileSelectorPlugin",
            "registrar CloudAuthPlugin",
            "plugin added CloudAuthPlugin",
            "registrar AuthCorePlugin",
            "plugin added AuthCorePlugin",
            "registrar WebRtcPlugin",
            "plugin webrtc registering",
            "plugin added WebRtcPlugin",
            "registrar SharePlugin",
            "plugin share registering",
            "plugin added SharePlugin",
            "registrar UrlLauncherPlugin",
            "plugin url_launcher registering",
            "plugin added UrlLauncherPlugin",
        };
        EXPECT_EQ(registrationLines(), expected);
        // Clearing the record while the engine still lives leaves only the lines written during
        // its shutdown for the count below.
        standinReset();
    }
    // The engine releases every plug-in object when it shuts down.
    EXPECT_EQ(linesStartingWith(standinRecordLines(), "plugin released ").size(), 8u);
}

TEST_F(PluginRegistrationTest, ARegistrarThatIsNoneIsHandedOnUnchanged)
{
    standinSetNoRegistrar(1);
    StandinEngine engine;
    RegisterAllPlugins(engine.engine());

    const std::vector<std::string> expected = {
        "registrar DeepLinksPlugin none",     "plugin deep_links got no registrar",
        "registrar AudioPlaybackPlugin none", "plugin audio_playback got no registrar",
        "registrar FileSelectorPlugin none",  "plugin file_selector got no registrar",
        "registrar CloudAuthPlugin none",     "registrar AuthCorePlugin none",
        "registrar WebRtcPlugin none",        "plugin webrtc got no registrar",
        "registrar SharePlugin none",         "plugin share got no registrar",
        "registrar UrlLauncherPlugin none",   "plugin url_launcher got no registrar",
    };
    EXPECT_EQ(registrationLines(), expected);
}

TEST_F(PluginRegistrationTest, TheAuthenticationPluginsIgnoreNoRegistrarAndAttachToARealOne)
{
    // Handed nullptr, both functions record nothing, not even a registrar line.
    RegisterCloudAuthPlugin(nullptr);
    RegisterAuthCorePlugin(nullptr);
    EXPECT_TRUE(standinRecordLines().empty());

    {
        StandinEngine engine;
        RegisterCloudAuthPlugin(embedEngineRegistrar(engine.engine(), "first"));
        RegisterAuthCorePlugin(embedEngineRegistrar(engine.engine(), "second"));
        EXPECT_EQ(linesStartingWith(standinRecordLines(), "plugin added "),
                  (std::vector<std::string>{"plugin added first", "plugin added second"}));
    }
    // Leaving the scope destroys the engine, which releases the two plug-ins in the order they
    // were added.
    EXPECT_EQ(linesStartingWith(standinRecordLines(), "plugin released "),
              (std::vector<std::string>{"plugin released first", "plugin released second"}));
}

} // namespace
