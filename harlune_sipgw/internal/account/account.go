// Package account holds the gateway's provider accounts (one per own-number line) and their sign-in status.
package account

import (
	"bytes"
	"encoding/json"
	"errors"
	"fmt"
	"net"
	"regexp"
	"strconv"
	"strings"
)

// Settings are what the engine sends for an account; json names are the control protocol's.
type Settings struct {
	Number        string `json:"number"`
	Domain        string `json:"domain"`
	Port          int    `json:"port"`
	Transport     string `json:"transport"`
	Username      string `json:"username"`
	AuthUsername  string `json:"auth_username,omitempty"`
	Password      string `json:"password,omitempty"`
	OutboundProxy string `json:"outbound_proxy,omitempty"`
	Mode          string `json:"mode"`
}

// Account is a stored account: its id and settings.
type Account struct {
	ID string `json:"id"`
	Settings
}

// Status is an account's sign-in state.
type Status struct {
	State     string `json:"state"`
	LastError string `json:"last_error"`
}

// The states of Status.
const (
	Registering = "registering"
	Registered  = "registered"
	Failed      = "failed"
	Off         = "off"
)

var (
	idPattern     = regexp.MustCompile(`^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$`)
	numberPattern = regexp.MustCompile(`^\+?[0-9*#]{1,32}$`)
	hostPattern   = regexp.MustCompile(`^[A-Za-z0-9]([A-Za-z0-9.-]{0,252})$`)
	// User names go into SIP URIs: unreserved characters and the user-part's few extras only.
	userPattern = regexp.MustCompile(`^[A-Za-z0-9._~!$&'()*+,;=%-]{1,128}$`)
)

// ValidID tells whether an account id may be used (it appears in URLs and logs).
func ValidID(id string) bool { return idPattern.MatchString(id) }

// Decode reads account settings from a request body: one JSON object, nothing after it.
func Decode(body []byte) (Settings, error) {
	var s Settings
	dec := json.NewDecoder(bytes.NewReader(body))
	if err := dec.Decode(&s); err != nil {
		return s, errors.New("the body is not a JSON object of account settings")
	}
	if dec.More() {
		return s, errors.New("the body holds more than one JSON value")
	}
	return s, s.normalise()
}

// normalise checks the settings and fills in defaults. Everything here later goes into SIP headers, so
// nothing with spaces, quotes or line breaks gets through.
func (s *Settings) normalise() error {
	s.Domain = strings.ToLower(strings.TrimSpace(s.Domain))
	s.Transport = strings.ToLower(strings.TrimSpace(s.Transport))
	s.Number = strings.TrimSpace(s.Number)
	if s.Transport == "" {
		s.Transport = "udp"
	}
	if s.Mode == "" {
		s.Mode = "on"
	}
	switch {
	case !numberPattern.MatchString(s.Number):
		return errors.New(`"number" must be a phone number`)
	case !validHost(s.Domain):
		return errors.New(`"domain" must be a host name or IP address`)
	case s.Transport != "udp" && s.Transport != "tcp" && s.Transport != "tls":
		return errors.New(`"transport" must be "udp", "tcp" or "tls"`)
	case s.Port < 0 || s.Port > 65535:
		return errors.New(`"port" must be between 1 and 65535`)
	case !userPattern.MatchString(s.Username):
		return errors.New(`"username" is missing or holds characters a SIP user name cannot`)
	case s.AuthUsername != "" && !printableLine(s.AuthUsername):
		return errors.New(`"auth_username" holds control characters`)
	case !printableLine(s.Password) || len(s.Password) > 256:
		return errors.New(`"password" holds control characters or is too long`)
	case s.Mode != "on" && s.Mode != "off":
		return errors.New(`"mode" must be "on" or "off"`)
	}
	if s.Port == 0 {
		s.Port = 5060
		if s.Transport == "tls" {
			s.Port = 5061
		}
	}
	if s.OutboundProxy != "" {
		host, port, err := SplitHostPort(s.OutboundProxy)
		if err != nil || !validHost(host) || port < 0 {
			return errors.New(`"outbound_proxy" must be host or host:port`)
		}
	}
	return nil
}

func validHost(h string) bool {
	if net.ParseIP(h) != nil {
		return true
	}
	return hostPattern.MatchString(h) && !strings.Contains(h, "..")
}

func printableLine(s string) bool {
	for _, r := range s {
		if r < 0x20 || r == 0x7f {
			return false
		}
	}
	return true
}

// SplitHostPort splits "host" or "host:port" (port 0 when absent).
func SplitHostPort(v string) (string, int, error) {
	if !strings.Contains(v, ":") {
		return v, 0, nil
	}
	host, portText, err := net.SplitHostPort(v)
	if err != nil {
		return "", 0, err
	}
	port, err := strconv.Atoi(portText)
	if err != nil || port < 1 || port > 65535 {
		return "", 0, fmt.Errorf("bad port %q", portText)
	}
	return host, port, nil
}

// AuthUser is the name used to answer digest challenges.
func (s Settings) AuthUser() string {
	if s.AuthUsername != "" {
		return s.AuthUsername
	}
	return s.Username
}

// View is the account as the control API shows it: never with its password.
type View struct {
	ID string `json:"id"`
	Settings
	Status Status `json:"status"`
}

// NewView pairs an account with its status for the control API.
func NewView(a Account, st Status) View {
	s := a.Settings
	s.Password = ""
	return View{ID: a.ID, Settings: s, Status: st}
}
