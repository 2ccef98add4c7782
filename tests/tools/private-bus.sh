# shellcheck shell=bash
# velnor_bus_config TYPE ADDRESS [ELEMENT...]: prints the configuration of a
# private D-Bus daemon for the tests: a bus of TYPE (session or system)
# listening at ADDRESS, where every user of the machine may connect, own
# any name and send anywhere (a desktop that runs as "nobody" and the tests'
# programs share it), with the extra ELEMENTs (service folders, keep_umask).
velnor_bus_config() {
  local type=$1 address=$2 element
  shift 2
  cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$type</type>
  <listen>$address</listen>
  <auth>EXTERNAL</auth>
CONF
  for element in "$@"; do echo "  $element"; done
  cat <<'CONF'
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}
