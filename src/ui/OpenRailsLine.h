#pragma once

#include <string>

#include <QLabel>

namespace dravik {

// The line under the panels that tells, for a vehicle with an override or includes,
// which file Open Rails reads and where it takes each record from, with its warnings and
// notes. Hidden for a vehicle that Open Rails reads as it stands.
class TOpenRailsLine : public QLabel {
 public:
  explicit TOpenRailsLine(QWidget* parent = nullptr);

  // Reads the vehicle as Open Rails does and shows what differs; "" hides the line.
  void Refresh(const std::string& vehicle);

  // The file that holds a record Open Rails takes from elsewhere than the vehicle (Size
  // first, then CentreOfGravity, then WagonShape), when it is an engine or wagon file
  // that Dravik can open; "" when there is none.
  const std::string& RecordFile() const { return recordFile_; }

 private:
  std::string recordFile_;
};

}  // namespace dravik
