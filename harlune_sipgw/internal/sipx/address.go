package sipx

import (
	"errors"
	"net"
	"strconv"
	"strings"
)

// URI is a sip: or sips: URI.
type URI struct {
	Scheme string // "sip" or "sips"
	User   string
	Host   string
	Port   int    // 0 when absent
	Params string // ";..." as written, without the leading ';'
}

// ParseURI reads a SIP URI (headers after '?' are dropped).
func ParseURI(s string) (URI, error) {
	var u URI
	scheme, rest, ok := strings.Cut(s, ":")
	scheme = strings.ToLower(scheme)
	if !ok || (scheme != "sip" && scheme != "sips") {
		return u, errors.New("not a SIP URI")
	}
	u.Scheme = scheme
	rest, _, _ = strings.Cut(rest, "?")
	if at := strings.LastIndexByte(rest, '@'); at >= 0 {
		u.User, rest = rest[:at], rest[at+1:]
	}
	hostport, params, _ := strings.Cut(rest, ";")
	u.Params = params
	host, port, err := splitHostPort(hostport)
	if err != nil {
		return u, err
	}
	u.Host, u.Port = host, port
	if u.Host == "" || !printable(s) || strings.ContainsAny(s, " <>\"") {
		return u, errors.New("bad SIP URI")
	}
	return u, nil
}

func splitHostPort(hp string) (string, int, error) {
	if strings.HasPrefix(hp, "[") {
		end := strings.IndexByte(hp, ']')
		if end < 0 {
			return "", 0, errors.New("bad IPv6 host")
		}
		host, rest := hp[1:end], hp[end+1:]
		if rest == "" {
			return host, 0, nil
		}
		if rest[0] != ':' {
			return "", 0, errors.New("bad host")
		}
		p, err := parsePort(rest[1:])
		return host, p, err
	}
	host, portText, hasPort := strings.Cut(hp, ":")
	if !hasPort {
		return host, 0, nil
	}
	p, err := parsePort(portText)
	return host, p, err
}

func parsePort(s string) (int, error) {
	p, err := strconv.Atoi(s)
	if err != nil || p < 1 || p > 65535 {
		return 0, errors.New("bad port")
	}
	return p, nil
}

// HostPort is the host with its port when one is set (IPv6 in brackets).
func (u URI) HostPort() string {
	host := u.Host
	if strings.Contains(host, ":") {
		host = "[" + host + "]"
	}
	if u.Port == 0 {
		return host
	}
	return host + ":" + strconv.Itoa(u.Port)
}

// Param returns a URI parameter's value ("" when absent or without a value).
func (u URI) Param(name string) string { return paramValue(u.Params, name) }

func (u URI) String() string {
	s := u.Scheme + ":"
	if u.User != "" {
		s += u.User + "@"
	}
	s += u.HostPort()
	if u.Params != "" {
		s += ";" + u.Params
	}
	return s
}

// NameAddr is the value of From, To or Contact: an optional display name, a URI and header parameters.
type NameAddr struct {
	Display string
	URI     URI
	Params  string // header parameters after the URI, without the leading ';'
}

// ParseNameAddr reads `"Name" <sip:...>;tag=x` or the bare form `sip:...;tag=x`.
func ParseNameAddr(s string) (NameAddr, error) {
	var a NameAddr
	s = strings.TrimSpace(s)
	if lt := strings.IndexByte(s, '<'); lt >= 0 {
		gt := strings.IndexByte(s[lt:], '>')
		if gt < 0 {
			return a, errors.New("unclosed <")
		}
		a.Display = strings.Trim(strings.TrimSpace(s[:lt]), "\"")
		u, err := ParseURI(s[lt+1 : lt+gt])
		if err != nil {
			return a, err
		}
		a.URI = u
		a.Params = strings.TrimPrefix(strings.TrimSpace(s[lt+gt+1:]), ";")
		return a, nil
	}
	// Without brackets, parameters after the URI belong to the header.
	uri, params, _ := strings.Cut(s, ";")
	u, err := ParseURI(uri)
	if err != nil {
		return a, err
	}
	a.URI, a.Params = u, params
	return a, nil
}

// Param returns a header parameter (such as tag or expires).
func (a NameAddr) Param(name string) string { return paramValue(a.Params, name) }

func (a NameAddr) String() string {
	s := "<" + a.URI.String() + ">"
	if a.Display != "" {
		s = "\"" + a.Display + "\" " + s
	}
	if a.Params != "" {
		s += ";" + a.Params
	}
	return s
}

// Via is one Via entry.
type Via struct {
	Transport string // "UDP", "TCP", "TLS"
	Host      string
	Port      int
	Params    string
}

// ParseVia reads `SIP/2.0/UDP host:port;branch=...`.
func ParseVia(s string) (Via, error) {
	var v Via
	proto, rest, ok := strings.Cut(strings.TrimSpace(s), " ")
	parts := strings.Split(proto, "/")
	if !ok || len(parts) != 3 || parts[0] != "SIP" || parts[1] != "2.0" || !isToken(parts[2]) {
		return v, errors.New("bad Via")
	}
	v.Transport = strings.ToUpper(parts[2])
	hostport, params, _ := strings.Cut(strings.TrimSpace(rest), ";")
	host, port, err := splitHostPort(strings.TrimSpace(hostport))
	if err != nil || host == "" {
		return v, errors.New("bad Via host")
	}
	v.Host, v.Port, v.Params = host, port, params
	return v, nil
}

// Param returns a Via parameter (branch, received, rport).
func (v Via) Param(name string) string { return paramValue(v.Params, name) }

// Branch is the transaction id of the Via.
func (v Via) Branch() string { return v.Param("branch") }

func (v Via) String() string {
	host := v.Host
	if strings.Contains(host, ":") {
		host = "[" + host + "]"
	}
	if v.Port != 0 {
		host += ":" + strconv.Itoa(v.Port)
	}
	s := "SIP/2.0/" + v.Transport + " " + host
	if v.Params != "" {
		s += ";" + v.Params
	}
	return s
}

func paramValue(params, name string) string {
	for _, p := range strings.Split(params, ";") {
		k, v, _ := strings.Cut(strings.TrimSpace(p), "=")
		if strings.EqualFold(strings.TrimSpace(k), name) {
			return strings.Trim(strings.TrimSpace(v), "\"")
		}
	}
	return ""
}

// JoinHostPort writes host:port with IPv6 hosts in brackets.
func JoinHostPort(host string, port int) string { return net.JoinHostPort(host, strconv.Itoa(port)) }
