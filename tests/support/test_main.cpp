// Entry of every test executable: a Qt application object (a widgets one for widget tests), a
// private preference-store folder, and the test certificate authority trusted by the client.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifdef FELTHAVEN_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("FELTHAVEN_EXTRA_CA_CERTS", QByteArray(FELTHAVEN_TEST_CERT_DIR) + "/ca.pem");
#ifdef FELTHAVEN_TEST_WIDGETS
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
