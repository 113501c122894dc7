// The sound devices the generator can be given, and how one is chosen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "captured_stderr.h"
#include "scratch_folder.h"
#include "config/kelmo_params.h"
#include "discharge/asymm_audio_control.h"
#include "discharge/discharge_pattern.h"
#include "discharge/portaudio_sound.h"
#include "discharge/sound_choice.h"
#include "discharge/virtual_sound.h"

namespace kelmo {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each accepted text gives a device that reports a name. A wav path is kept in the virtual
// device's name, and PortAudio's name only has to contain "PortAudio". The refused texts include
// wrong case, an empty path, a wrong key and the empty string. Each error quotes the refused text
// and lists the accepted forms.
TEST(SoundChoice, NamesEachChoiceAndRejectsUnknownOnes) {
  EXPECT_EQ(soundStreamsFor("virtual")->deviceName(), "virtual");
  EXPECT_EQ(soundStreamsFor("virtual:wav=/tmp/x.wav")->deviceName(), "virtual:wav=/tmp/x.wav");
  EXPECT_NE(soundStreamsFor("portaudio")->deviceName().find("PortAudio"), std::string::npos);
  EXPECT_EQ(soundStreamsFor("pulse")->deviceName(), "PulseAudio");
  for (const char* bad : {"Virtual", "virtual:wav=", "Pulse", "pulseaudio", "", "virtual:wave=/tmp/x.wav"}) {
    try {
      soundStreamsFor(bad);
      ADD_FAILURE() << bad << " accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + bad + "\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("pulse, portaudio, virtual or virtual:wav=PATH"), std::string::npos);
    }
  }
}

// Sets an environment variable for the scope and restores it afterwards.
class ScopedEnv {
 public:
  // The old value is saved before the change, and a null value unsets the variable. name_ keeps
  // the caller's pointer, so the name must outlive the object; a string literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // This puts back the saved value, or unsets the variable if there was none before.
  ~ScopedEnv() { saved_ ? ::setenv(name_, saved_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// The ScopedEnv objects are destroyed in reverse order, so the variable ends with the value it had
// before the test. Unset and empty both give the default list, PulseAudio then PortAudio. Only a
// named choice replaces that list.
TEST(SoundChoice, TheDefaultTriesTheRealDevicesInTurnAndNeverTheVirtualOne) {
  const auto names = [](const std::vector<std::shared_ptr<SoundStreams>>& devices) {
    std::vector<std::string> n;
    for (const auto& d : devices) n.push_back(d->deviceName());
    return n;
  };
  EXPECT_EQ(names(defaultSoundStreams()), (std::vector<std::string>{"PulseAudio", "PortAudio default device"}));
  const ScopedEnv unset("KELMO_SOUND", nullptr);
  EXPECT_EQ(names(chooseSoundStreams()), names(defaultSoundStreams()));
  const ScopedEnv empty("KELMO_SOUND", "");
  EXPECT_EQ(names(chooseSoundStreams()), names(defaultSoundStreams()));
  const ScopedEnv chosen("KELMO_SOUND", "virtual");
  EXPECT_EQ(names(chooseSoundStreams()), std::vector<std::string>{"virtual"});
}

// Pointing PULSE_SERVER at an unused path in the scratch folder makes PulseAudio's connection be
// refused. startAsymmetricDischarge must then throw one message that names each device tried with
// its reason and points to KELMO_SOUND=virtual, while nothing reaches stderr.
TEST(SoundChoice, WithoutASoundServerTheStartFailsNamingEveryDeviceTriedAndWhy) {
  ScratchFolder scratch;
  // A server address where nothing listens, for the client library and ALSA's plug-in alike.
  const ScopedEnv server("PULSE_SERVER", ("unix:" + (scratch / "no-server").string()).c_str());
  const ScopedEnv unset("KELMO_SOUND", nullptr);
  {
    CapturedStderr probe(scratch / "probe.txt");
    // Stderr is captured during the probe so that device messages do not show. The test is skipped
    // if PortAudio still opens full duplex.
    if (PortAudioSound::canOpenDuplex(WaveFormat{})) {
      GTEST_SKIP() << "this machine has a full-duplex sound device without a server";
    }
  }
  // The global parameters are created only after the possible skip, so a skipped test has nothing
  // to destroy.
  createGlobalParams();
  std::string message, noise;
  {
    CapturedStderr captured(scratch / "stderr.txt");
    try {
      startAsymmetricDischarge();
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    noise = captured.text();
  }
  EXPECT_EQ(message.rfind("Не удалось открыть звуковое устройство: \"PulseAudio\": ", 0), 0u) << message;
  EXPECT_NE(message.find("Connection refused"), std::string::npos) << message;
  EXPECT_NE(message.find("; \"PortAudio default device\": "), std::string::npos) << message;
  EXPECT_NE(message.find("KELMO_SOUND=virtual"), std::string::npos) << message;
  EXPECT_EQ(noise, "");
  // Nothing was left running: the next start on a working device runs normally.
  auto sound = std::make_shared<VirtualSound>(VirtualSound::Options{VirtualSound::Pacing::manual, {}});
  // A manually paced virtual device must start, stop and close within ten seconds. The factory is
  // then emptied and the parameters destroyed, so later tests use the normal choice.
  setSoundStreamsFactory([sound] { return sound; });
  startAsymmetricDischarge();
  stopAsymmetricDischarge();
  EXPECT_TRUE(sound->waitClosed(10s));
  setSoundStreamsFactory({});
  destroyGlobalParams();
}

TEST(SoundChoice, APortAudioStreamThatCannotOpenEndsTheStartWithTheDeviceAndTheReason) {
  ScratchFolder scratch;
  if (PortAudioSound::canOpenDuplex(WaveFormat{})) {
    GTEST_SKIP() << "this machine has a full-duplex sound device without a server";
  }
  createGlobalParams();
  // The factory forces the PortAudio device. The start must fail with the device's name and a
  // reason after "\": no sound ".
  setSoundStreamsFactory([] { return soundStreamsFor("portaudio"); });
  std::string message, noise;
  {
    CapturedStderr captured(scratch / "stderr.txt");
    try {
      startAsymmetricDischarge();
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    noise = captured.text();
  }
  setSoundStreamsFactory({});
  EXPECT_NE(message.find("Не удалось открыть звуковое устройство \"PortAudio"), std::string::npos) << message;
  EXPECT_NE(message.find("\": no sound "), std::string::npos) << message;
  EXPECT_EQ(noise, "");
  // Nothing was left running: the next start on a working device runs normally.
  auto sound = std::make_shared<VirtualSound>(VirtualSound::Options{VirtualSound::Pacing::manual, {}});
  setSoundStreamsFactory([sound] { return sound; });
  startAsymmetricDischarge();
  stopAsymmetricDischarge();
  // In this test the manually paced device is stepped once before waiting for it to close.
  sound->advance();
  EXPECT_TRUE(sound->waitClosed(10s));
  setSoundStreamsFactory({});
  destroyGlobalParams();
}

}  // namespace
}  // namespace kelmo
