// The main window's layout, its keys with the modifier and focus rules, and the air fields.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "app/window/frame_chart.h"
#include "app/window/frame_di.h"
#include "app/window/settings_editor_hook.h"
#include "main_form_fixture.h"

namespace kelmo::test {
namespace {

using KeysTest = MainFormTest;

// Checks the window as built, before any F9: both air fields start at 100, the ampersand in the
// delay label marks its access key and the label's buddy is the delay field, the notification
// button sits on the hidden panel, and each of the six chart frames is labelled in order and is at
// least 320 wide.
TEST_F(KeysTest, WindowShowsItsControlsUnderTheirNames) {
  EXPECT_EQ(form->windowTitle(), "kelmo 2.0");
  EXPECT_EQ(control<QPlainTextEdit>("MemoConsole")->toPlainText(), "MemoConsole");
  EXPECT_EQ(control<QPushButton>("buttonNastrojjka")->text(), "F3 - настройка");
  EXPECT_EQ(control<QLabel>("Label1")->text(), "&delay,ms");
  EXPECT_EQ(control<QLabel>("Label1")->buddy(), control("editAirDelay"));
  EXPECT_EQ(control<QLabel>("Label2")->text(), "length,ms");
  EXPECT_EQ(control<QLineEdit>("editAirDelay")->text(), "100");
  EXPECT_EQ(control<QLineEdit>("editAirLength")->text(), "100");
  EXPECT_NE(control<TframeDI>("frameDI0"), nullptr);
  EXPECT_NE(control<TframeDI>("frameDI1"), nullptr);
  EXPECT_EQ(control<QPushButton>("buttonDataNotificationReciever")->parentWidget(), control("hiddenPanel"));
  const char* labels[] = {"Ur", "Ir", "Uref", "a", "P", "W"};
  for (int k = 0; k < 6; ++k) {
    auto* frame = control<TFrameChart>(("FrameChart" + std::to_string(k)).c_str());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->LabelValue()->text(), labels[k]);
    EXPECT_GE(frame->width(), 320);
  }
}

// Controls on which the window's keys must not act.
const char* const kOtherControls[] = {"buttonNastrojjka", "EditValue", "EditK1", "EditDI"};

// Each case sets the run state, gives the focus to one control or to the window, and types F9 with
// the given modifiers. The fixture's start hook counts calls, so the difference before and after
// shows whether F9 acted. Only the Idle state with no modifier, or with the keypad modifier alone,
// starts a run.
TEST_F(KeysTest, F9StartsARunOnlyWhenIdleUnmodifiedAndFromItsControls) {
  struct Case {
    const char* focus;  // nullptr: the window itself
    Qt::KeyboardModifiers modifiers;
    TestStateCode state;
    bool starts;
  };
  const Case cases[] = {
      {nullptr, Qt::NoModifier, TestIdle, true},
      {"MemoConsole", Qt::NoModifier, TestIdle, true},
      {"editAirDelay", Qt::NoModifier, TestIdle, true},
      {"editAirLength", Qt::NoModifier, TestIdle, true},
      {"MemoConsole", Qt::KeypadModifier, TestIdle, true},
      {"MemoConsole", Qt::ShiftModifier, TestIdle, false},
      {"MemoConsole", Qt::ControlModifier, TestIdle, false},
      {"editAirDelay", Qt::AltModifier, TestIdle, false},
      {nullptr, Qt::ControlModifier | Qt::ShiftModifier, TestIdle, false},
      {"MemoConsole", Qt::NoModifier, TestStarting, false},
      {"MemoConsole", Qt::NoModifier, TestRunning, false},
      {"MemoConsole", Qt::NoModifier, TestFinishing, false},
  };
  // The state is set anew for each case because a successful F9 leaves the fake run in
  // TestRunning, where a later F9 would do nothing.
  for (const Case& c : cases) {
    setTestState(c.state);
    const int before = starts;
    if (c.focus == nullptr) {
      form->setFocus();
      QTest::keyClick(form.get(), Qt::Key_F9, c.modifiers);
    } else {
      press(control(c.focus), Qt::Key_F9, c.modifiers);
    }
    EXPECT_EQ(starts - before, c.starts ? 1 : 0) << (c.focus ? c.focus : "window") << " modifiers "
                                                 << c.modifiers << " state " << int(c.state);
  }
  // Second pass: even while idle and unmodified, F9 typed in a frame box or on the settings button
  // adds no start.
  for (const char* name : kOtherControls) {
    setTestState(TestIdle);
    const int before = starts;
    press(control(name), Qt::Key_F9);
    EXPECT_EQ(starts, before) << name;
  }
}

// With the parameters set beforehand, one F9 prepares all six frames, clears the console and
// copies the stored air timing into the fields without writing anything back.
TEST_F(KeysTest, F9PreparesTheWindowBeforeTheRunStarts) {
  kelmo_params().chartRangeSec = 600;
  kelmo_params().numOfDCIn = 3;
  kelmo_params().airDelay = 250;
  kelmo_params().airLength = 0;
  press(control("MemoConsole"), Qt::Key_F9);
  ASSERT_EQ(starts, 1);

  for (int k = 0; k < 6; ++k) {
    auto* frame = control<TFrameChart>(("FrameChart" + std::to_string(k)).c_str());
    EXPECT_EQ(frame->labelChannelNo()->text(), QString::number(k));
    EXPECT_EQ(frame->channelNo(), k);
    EXPECT_EQ(frame->maxPoints(), 1000);
    // The chart range is kept in days: 600 s gives 600 / 86400, about 0.006944.
    EXPECT_DOUBLE_EQ(frame->rangeDays(), 600.0 / 86400.0);
  }
  EXPECT_EQ(control<QPlainTextEdit>("MemoConsole")->toPlainText(), "");
  EXPECT_EQ(control<QLineEdit>("editAirDelay")->text(), "250");
  EXPECT_EQ(control<QLineEdit>("editAirLength")->text(), "0") << "the value the valve uses, below the minimum";
  EXPECT_EQ(kelmo_params().airLength, 0) << "showing is not storing";

  // The window's two indicators; a third input has none.
  ASSERT_EQ(form->DIEdits().size(), 3U);
  // With numOfDCIn at 3 the list has three slots: the first two hold the boxes of the two DI
  // frames, and the third is null because the window has no third frame.
  EXPECT_EQ(form->DIEdits()[0], control<TframeDI>("frameDI0")->EditDI());
  EXPECT_EQ(form->DIEdits()[1], control<TframeDI>("frameDI1")->EditDI());
  EXPECT_EQ(form->DIEdits()[2], nullptr);
}

// The list is rebuilt at each F9 and its size is max(inputs, 0), so a count of -1 gives an empty
// list, as 0 does.
TEST_F(KeysTest, F9RebuildsTheIndicatorListForTheCurrentInputCount) {
  for (int inputs : {2, 0, 1, -1}) {
    // The previous pass's F9 left the fake run in TestRunning, where F9 is ignored, so each pass
    // returns to Idle first.
    setTestState(TestIdle);
    kelmo_params().numOfDCIn = inputs;
    press(control("MemoConsole"), Qt::Key_F9);
    EXPECT_EQ(form->DIEdits().size(), static_cast<std::size_t>(std::max(inputs, 0))) << inputs;
  }
}

// Esc sets StopRequested only in TestRunning, with no modifier, and only from the console, an air
// field or the window; frame boxes and the settings button are excluded.
TEST_F(KeysTest, EscAsksOnlyARunningRunToStop) {
  struct Case {
    const char* focus;
    Qt::KeyboardModifiers modifiers;
    TestStateCode state;
    bool stops;
  };
  const Case cases[] = {
      {"MemoConsole", Qt::NoModifier, TestRunning, true},
      {"editAirLength", Qt::NoModifier, TestRunning, true},
      {nullptr, Qt::NoModifier, TestRunning, true},
      {"MemoConsole", Qt::ShiftModifier, TestRunning, false},
      {"MemoConsole", Qt::AltModifier, TestRunning, false},
      {"MemoConsole", Qt::NoModifier, TestIdle, false},
      {"MemoConsole", Qt::NoModifier, TestStarting, false},
      {"MemoConsole", Qt::NoModifier, TestFinishing, false},
      {"buttonNastrojjka", Qt::NoModifier, TestRunning, false},
      {"EditValue", Qt::NoModifier, TestRunning, false},
      {"EditDI", Qt::NoModifier, TestRunning, false},
  };
  for (const Case& c : cases) {
    setTestState(c.state);
    // Cleared before each case, so a true result belongs to this key press alone.
    StopRequested = false;
    if (c.focus == nullptr) {
      form->setFocus();
      QTest::keyClick(form.get(), Qt::Key_Escape, c.modifiers);
    } else {
      press(control(c.focus), Qt::Key_Escape, c.modifiers);
    }
    EXPECT_EQ(StopRequested.load(), c.stops) << (c.focus ? c.focus : "window") << " state " << int(c.state);
    EXPECT_EQ(getTestState(), c.state) << "Esc changes nothing else";
  }
  // A typed Esc never calls the join; only the posted Esc notification reaches it.
  EXPECT_EQ(joins, 0);
}

// Five attempts, spread over the running and idle states, open the file three times, each time
// with the name held in SettingsFileName.
TEST_F(KeysTest, F3OpensTheSettingsScriptInEveryState) {
  std::vector<std::string> opened;
  // setSettingsEditor returns the handler it replaced; that handler is put back before the check,
  // so a failing expectation does not leave the recorder installed.
  const SettingsEditor previous = setSettingsEditor([&](const std::string& file) { opened.push_back(file); });
  SettingsFileName = "kelmo.ini";
  setTestState(TestRunning);
  press(control("MemoConsole"), Qt::Key_F3);
  press(control("editAirDelay"), Qt::Key_F3, Qt::ControlModifier);
  press(control("buttonNastrojjka"), Qt::Key_F3);
  setTestState(TestIdle);
  form->setFocus();
  QTest::keyClick(form.get(), Qt::Key_F3);
  QTest::mouseClick(control("buttonNastrojjka"), Qt::LeftButton);
  setSettingsEditor(previous);
  EXPECT_EQ(opened, (std::vector<std::string>{"kelmo.ini", "kelmo.ini", "kelmo.ini"}));
}

// The stored value is the whole part of the typed number (150.7 stores 150, 99.99 stores 99) while
// the field keeps the typed text. Anything below 10, including an empty field, stores 10 and shows
// it. Keypad Enter counts as Enter, but Shift or Control with Return store nothing.
TEST_F(KeysTest, PlainEnterInAnAirFieldStoresItsWholeValue) {
  struct Case {
    const char* field;
    const char* typed;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int stored;  // -1: nothing stored
    const char* shown;
  };
  const Case cases[] = {
      {"editAirDelay", "150.7", Qt::Key_Return, Qt::NoModifier, 150, "150.7"},
      {"editAirLength", "99.99", Qt::Key_Return, Qt::NoModifier, 99, "99.99"},
      {"editAirLength", "2000", Qt::Key_Enter, Qt::KeypadModifier, 2000, "2000"},
      {"editAirDelay", "5", Qt::Key_Return, Qt::NoModifier, 10, "10"},
      {"editAirDelay", "", Qt::Key_Return, Qt::NoModifier, 10, "10"},
      {"editAirDelay", "300", Qt::Key_Return, Qt::ShiftModifier, -1, "300"},
      {"editAirLength", "300", Qt::Key_Return, Qt::ControlModifier, -1, "300"},
  };
  for (const Case& c : cases) {
    // -1 is never stored by any case, so it remains only when Enter stored nothing.
    kelmo_params().airDelay = -1;
    kelmo_params().airLength = -1;
    auto* field = control<QLineEdit>(c.field);
    field->clear();
    field->setFocus();
    QTest::keyClicks(field, c.typed);
    QTest::keyClick(field, c.key, c.modifiers);
    // Reads the parameter that belongs to the field of this case.
    const int stored = std::string(c.field) == "editAirDelay" ? kelmo_params().airDelay : kelmo_params().airLength;
    EXPECT_EQ(stored, c.stored) << c.field << " '" << c.typed << "'";
    EXPECT_EQ(field->text().toStdString(), c.shown) << c.field << " '" << c.typed << "'";
  }
}

// Before the first F9 the field still holds its initial 100, and Enter stores that value over the
// 7 in the parameters; Enter does not start a run.
TEST_F(KeysTest, EnterBeforeTheFirstF9StoresTheShownHundred) {
  kelmo_params().airDelay = 7;
  press(control("editAirDelay"), Qt::Key_Return);
  EXPECT_EQ(kelmo_params().airDelay, 100);
  EXPECT_EQ(starts, 0);
}

// F9 shows the stored timing even when it lies below the minimum of 10, as with 0 or 3, and Enter
// without typing stores the shown value unchanged. Only a typed value is raised: typing 5 stores
// and shows 10.
TEST_F(KeysTest, AirFieldsShowTheValveTimingAsItIsAndEnterKeepsIt) {
  // The minimum binds what the operator types, not what F9 shows.
  struct Case {
    int current;
    const char* typed;  // nullptr: Enter on the value F9 showed
    const char* shown;
    int stored;
  };
  const Case cases[] = {
      {0, nullptr, "0", 0},
      {3, nullptr, "3", 3},
      {250, nullptr, "250", 250},
      {0, "5", "10", 10},
      {0, "40", "40", 40},
  };
  for (const Case& c : cases) {
    // Each pass's F9 leaves the fake run in TestRunning, so the state returns to Idle for the next
    // F9 to act.
    setTestState(TestIdle);
    kelmo_params().airDelay = c.current;
    kelmo_params().airLength = c.current;
    press(control("MemoConsole"), Qt::Key_F9);
    auto* field = control<QLineEdit>("editAirLength");
    EXPECT_EQ(field->text().toStdString(), std::to_string(c.current));
    EXPECT_EQ(control<QLineEdit>("editAirDelay")->text().toStdString(), std::to_string(c.current));
    // Set to -1 so that the check proves Enter stored the value, rather than F9's value remaining.
    kelmo_params().airLength = -1;
    field->setFocus();
    if (c.typed != nullptr) {
      field->selectAll();
      QTest::keyClicks(field, c.typed);
    }
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(kelmo_params().airLength, c.stored) << c.current << " " << (c.typed ? c.typed : "-");
    EXPECT_EQ(field->text().toStdString(), c.shown) << c.current << " " << (c.typed ? c.typed : "-");
    // Leaving the field changes nothing either.
    control("MemoConsole")->setFocus();
    EXPECT_EQ(field->text().toStdString(), c.shown);
  }
}

// Each of these controls has Qt::TabFocus, so a mouse click leaves the focus on the console, and
// F9 and Esc typed there still start a run and request a stop.
TEST_F(KeysTest, AClickOnAFrameBoxOrTheSettingsButtonLeavesTheKeysAlive) {
  // These take the focus by Tab only; a click leaves it where F9 and Esc still count.
  const char* const clicked[] = {"buttonNastrojjka", "EditValue", "EditK1", "EditK2", "EditDI", "DI"};
  for (const char* name : clicked) {
    EXPECT_EQ(control(name)->focusPolicy(), Qt::TabFocus) << name;
    setTestState(TestIdle);
    control("MemoConsole")->setFocus();
    QTest::mouseClick(control(name), Qt::LeftButton);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_EQ(focused, control("MemoConsole")) << name;
    const int before = starts;
    QTest::keyClick(focused, Qt::Key_F9);
    EXPECT_EQ(starts - before, 1) << name;
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_TRUE(StopRequested) << name;
    // Cleared so the next control's Esc is judged on its own.
    StopRequested = false;
  }
}

// Of "1x2.5-" only the digits and the decimal point are taken; the fixture sets the separator to
// '.', so the result is "12.5".
TEST_F(KeysTest, AirFieldsTakeDigitsButNoLetters) {
  auto* field = control<QLineEdit>("editAirDelay");
  field->clear();
  field->setFocus();
  QTest::keyClicks(field, "1x2.5-");
  EXPECT_EQ(field->text(), "12.5");
}

// Alt+D acts on the label's access key only in the active window, which is why the test waits for
// activation first.
TEST_F(KeysTest, AccessKeyOfTheDelayLabelMovesTheFocusToItsField) {
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  control("MemoConsole")->setFocus();
  QTest::keyClick(form.get(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), control("editAirDelay"));
}

}  // namespace
}  // namespace kelmo::test
