// Reading the platform's settings pages and checking them against the
// console variables that the loaded plug-in registered.
#include "SettingsPage.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CommandWords.h"
#include "TextConversions.h"
#include "pluginsdk/ConsoleNumber.h"

namespace kestav::host {
namespace {

// The parts are views into `text`, so what it views must outlive them. N separators give N + 1
// parts and empty parts are kept: "1||x" gives "1", "" and "x", and a text without a separator
// comes back whole. There is therefore at least one part, which lets control() read fields[0]
// unchecked.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Joins texts in one go: chains of `+` make temporaries (and GCC 12 warns
// about them wrongly, -Wrestrict).
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  return text;
}

std::string inDoubleQuotes(std::string_view text) { return cat("\"", escaped(text), "\""); }

std::string lowest(const sdk::ConsoleVariable& variable) {
  return variable.hasMin ? formatNumber(variable.min) : std::string("-inf");
}
std::string highest(const sdk::ConsoleVariable& variable) {
  return variable.hasMax ? formatNumber(variable.max) : std::string("inf");
}
// Both ends belong to the range, and a bound the variable lacks refuses nothing: with a minimum of
// 0 and no maximum, 0 and 5000 pass and -1 does not.
bool inRange(const sdk::ConsoleVariable& variable, double value) {
  return !(variable.hasMin && value < variable.min) && !(variable.hasMax && value > variable.max);
}

// What each control number is, and how many fields its line has.
struct ControlKind {
  int id;
  const char* name;
  // The control number counts as a field, so "4|Label|variable|min|max" is 5.
  std::size_t fields;
  const char* form;
};
// An id that is not here, such as 2 or 3, is reported as unknown. A new row needs its own case in
// control(), whose default reads fields[1] as a text.
constexpr ControlKind kKinds[] = {
    {0, "button", 3, "0|Label|command"},
    {1, "checkbox", 3, "1|Label|variable"},
    {4, "slider", 5, "4|Label|variable|min|max"},
    {5, "integer slider", 5, "5|Label|variable|min|max"},
    {6, "drop-down", 4, "6|Label|variable|Text@value&Text@value..."},
    {7, "same line", 1, "7"},
    {8, "separator", 1, "8"},
    {9, "text", 2, "9|Text"},
};

// Checks one control line at a time against the session and writes what it finds into the caller's
// page; both are held by reference and must outlive it. A control line ends either in one shown
// text or in at least one problem, not in both.
class PageReader {
 public:
  PageReader(const sdk::HostSession& session, SettingsPage& page)
      : session_(session), page_(page) {}

  void control(int line, std::string_view text) {
    // Set before anything is checked, because problem() reports under this number.
    line_ = line;
    const std::vector<std::string_view> fields = split(text, '|');
    const std::optional<int> number = parseWholeNumber(fields[0]);
    if (!number) return problem(cat("cannot read the control number ", inDoubleQuotes(fields[0])));
    const int id = *number;
    const ControlKind* kind = nullptr;
    for (const ControlKind& candidate : kKinds) {
      if (candidate.id == id) kind = &candidate;
    }
    if (kind == nullptr) return problem(cat("unknown control number ", std::to_string(id)));
    // The handlers below index `fields` without looking at its size, so the count must match
    // exactly. A '|' inside a label breaks it: "1|A|B|variable" has 4 fields where a checkbox has
    // 3.
    if (fields.size() != kind->fields) {
      return problem(cat("a ", kind->name, " has ", std::to_string(kind->fields), " fields (",
                         kind->form, "), this line ", std::to_string(fields.size())));
    }
    switch (id) {
      case 0:
        return button(fields);
      case 1:
        // A null needs no message here: registered() has reported it already.
        if (const sdk::ConsoleVariable* variable = registered(fields[2])) {
          shown(cat("checkbox ", inDoubleQuotes(fields[1]), ": ",
                    variable->value != 0.0F ? "on" : "off", " (", variable->name, ")"));
        }
        return;
      case 4:
      case 5:
        return slider(*kind, fields);
      case 6:
        return dropDown(fields);
      case 7:
        return shown("(the next control on the same line)");
      case 8:
        return shown("----");
      default:
        // Only id 9 comes here: the other ids in kKinds have cases of their own.
        return shown(cat("text: ", escaped(fields[1])));
    }
  }

  // The count goes on when the list is full: the 101st problem makes problemCount 101 and leaves
  // 100 kept. The line is passed in so that problems of the page as a whole can be reported too.
  void problemAt(int line, std::string message) {
    if (page_.problems.size() < SettingsPage::kProblemsKept) {
      page_.problems.push_back({line, std::move(message)});
    }
    ++page_.problemCount;
  }

 private:
  void problem(std::string message) { problemAt(line_, std::move(message)); }
  void shown(std::string text) { page_.controls.push_back(std::move(text)); }

  // A button runs a console command line: its first word must be a command
  // of the loaded plug-in, and the words after it ones that command takes.
  void button(const std::vector<std::string_view>& fields) {
    const std::string_view line = fields[2];
    std::vector<std::string> words;
    // Spaces in a row give empty parts, which are dropped: two spaces between two words still
    // leave two words.
    for (const std::string_view word : split(line, ' ')) {
      if (!word.empty()) words.emplace_back(word);
    }
    const std::string_view command = words.empty() ? std::string_view{} : words.front();
    if (session_.findCommand(command) == nullptr) {
      return problem(cat("the button ", inDoubleQuotes(fields[1]), " runs ", inDoubleQuotes(line),
                         ", which is no command of the loaded plug-in"));
    }
    const std::vector<std::string> arguments(words.begin() + 1, words.end());
    // Only these two commands have their words checked; another registered command passes with
    // whatever follows it.
    const bool taken = command == kestav::kTestCommand   ? testWaitSeconds(arguments).has_value()
                       : command == kestav::kNextCommand ? nextTakes(arguments)
                                                         : true;
    if (!taken) {
      return problem(cat("the button ", inDoubleQuotes(fields[1]), " runs ", inDoubleQuotes(line),
                         ", and ", command,
                         " does not take those words (it would answer with "
                         "its usage line)"));
    }
    shown(cat("button ", inDoubleQuotes(fields[1]), ": runs ", inDoubleQuotes(line)));
  }

  // Reports a missing variable itself and returns null, so callers just stop or go on without it;
  // a second message from them would count the problem twice.
  const sdk::ConsoleVariable* registered(std::string_view name) {
    const sdk::ConsoleVariable* variable = session_.findVariable(name);
    if (variable == nullptr) {
      problem(cat("no console variable ", inDoubleQuotes(name),
                  " is registered by the loaded plug-in"));
    }
    return variable;
  }

  void slider(const ControlKind& kind, const std::vector<std::string_view>& fields) {
    const std::optional<double> min = parseNumber(fields[3]);
    const std::optional<double> max = parseNumber(fields[4]);
    if (!min || !max)
      return problem(cat("the slider's range ", inDoubleQuotes(fields[3]), " to ",
                         inDoubleQuotes(fields[4]), " is not two numbers"));
    // Only the integer slider needs whole ends: 0 to 2.5 is refused here for id 5, as trunc(2.5)
    // is 2, while id 4 goes on to the next check.
    if (kind.id == 5 && (std::trunc(*min) != *min || std::trunc(*max) != *max)) {
      return problem("an integer slider's range must be whole numbers");
    }
    const sdk::ConsoleVariable* variable = registered(fields[2]);
    if (variable == nullptr) return;
    // The range must be the variable's own, compared without tolerance: a slider from 0 to 10 on a
    // variable from 0 to 20 is reported. A variable without both bounds fits no slider.
    if (!variable->hasMin || !variable->hasMax || *min != variable->min || *max != variable->max) {
      return problem(cat("the slider runs from ", formatNumber(static_cast<float>(*min)), " to ",
                         formatNumber(static_cast<float>(*max)), ", ", variable->name, " from ",
                         lowest(*variable), " to ", highest(*variable)));
    }
    shown(cat(kind.name, " ", inDoubleQuotes(fields[1]), ": ", formatNumber(variable->value), " (",
              variable->name, ", ", lowest(*variable), " to ", highest(*variable), ")"));
  }

  void dropDown(const std::vector<std::string_view>& fields) {
    // A missing variable is reported once, and the choices are still read so that their own
    // problems show in the same pass.
    const sdk::ConsoleVariable* variable = registered(fields[2]);
    std::string choices;
    std::string current;
    // Turns false at the first bad choice and stays so. The loop goes on to report the others, but
    // the control is then not shown.
    bool readable = true;
    for (const std::string_view entry : split(fields[3], '&')) {
      // Exactly Text@value: in "F12@0@1" neither the text nor the value is
      // plain, and the page would show, or set, another than its author
      // meant.
      const auto at = entry.find('@');
      const bool oneAt = at != std::string_view::npos && entry.find('@', at + 1) == entry.npos;
      const std::optional<sdk::ConsoleNumber> read =
          oneAt ? sdk::readConsoleNumber(entry.substr(at + 1)) : std::nullopt;
      // A choice needs a label, so "@1" is refused as well. Past this point `read` holds a number.
      if (at == 0 || !read) {
        problem(cat("cannot read the choice ", inDoubleQuotes(entry), " (Text@value)"));
        readable = false;
        continue;
      }
      const double value = read->value;
      const std::string_view label = entry.substr(0, at);
      // The console stores the choice as a float, which may mean another
      // choice than the text says. A value past a float's range has no float
      // to be stored as: the range check below refuses it.
      const bool fitsFloat = std::fabs(value) <= std::numeric_limits<float>::max();
      // fitsFloat comes first because converting a double beyond a float's range is undefined:
      // 1e39 is past the limit of about 3.4e38 and must not reach the cast.
      if (fitsFloat && sdk::meaningDiffers(*read, static_cast<float>(value))) {
        problem(cat("the choice ", inDoubleQuotes(label), " sets ", entry.substr(at + 1),
                    ", stored as ", formatNumber(static_cast<float>(value)),
                    " (the nearest 32-bit float), which means something else"));
        readable = false;
      }
      // With a range of 0 to 5, a choice of 9 is reported. The message gives the number as a float
      // when it fits one, and otherwise as the page wrote it.
      if (variable != nullptr && !inRange(*variable, value)) {
        problem(cat(
            "the choice ", inDoubleQuotes(label), " sets ",
            fitsFloat ? formatNumber(static_cast<float>(value)) : std::string(entry.substr(at + 1)),
            ", outside ", variable->name, "'s range ", lowest(*variable), " to ",
            highest(*variable)));
        readable = false;
      }
      if (!choices.empty()) choices += ", ";
      choices += escaped(label);
      // The stored float is widened and compared exactly: a stored 0.5 matches the choice 0.5.
      // When two choices have the same value, the later label is the one shown.
      if (variable != nullptr && static_cast<double>(variable->value) == value) {
        current = escaped(label);
      }
    }
    if (variable == nullptr || !readable) return;
    // No choice matched the present value. That is no problem of the page, so the control is still
    // shown, with the value in place of a label.
    if (current.empty())
      current = cat("(none of the choices: ", formatNumber(variable->value), ")");
    shown(cat("drop-down ", inDoubleQuotes(fields[1]), ": ", current, " (", variable->name, " = ",
              formatNumber(variable->value), "); choices: ", choices));
  }

  const sdk::HostSession& session_;
  SettingsPage& page_;
  int line_ = 0;
};

}  // namespace

SettingsPage readSettingsPage(LineReader& lines, const sdk::HostSession& session) {
  SettingsPage page;
  PageReader reader(session, page);
  std::string line;
  int number = 0;
  while (lines.next(line)) {
    // Counts empty lines too, so that the numbers in the problems are those of the file.
    ++number;
    if (number == 1) {
      page.title = line;
      // Reading goes on without a title, so the controls are still checked.
      if (line.empty()) reader.problemAt(1, "the first line must be the page's title");
      continue;
    }
    if (line.empty()) continue;
    reader.control(number, line);
  }
  if (number == 0) {
    reader.problemAt(1, "the file is empty: it has no title");
  } else if (page.controls.empty() && page.problemCount == 0) {
    reader.problemAt(number, "the page has no controls");
  }
  return page;
}

}  // namespace kestav::host
