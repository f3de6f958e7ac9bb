// Package sipx reads, writes and carries SIP messages.
package sipx

import (
	"bufio"
	"bytes"
	"crypto/rand"
	"encoding/hex"
	"errors"
	"fmt"
	"io"
	"net"
	"strconv"
	"strings"
)

// Header is one header line; the order of headers is kept as received.
type Header struct {
	Name  string
	Value string
}

// Message is a SIP request or response.
type Message struct {
	// Request line (requests only).
	Method     string
	RequestURI string
	// Status line (responses only).
	StatusCode int
	Reason     string

	Headers []Header
	Body    []byte
}

// IsRequest tells a request from a response.
func (m *Message) IsRequest() bool { return m.Method != "" }

// compact maps the single-letter header forms to their full names.
var compact = map[string]string{
	"i": "Call-ID", "m": "Contact", "e": "Content-Encoding", "l": "Content-Length",
	"c": "Content-Type", "f": "From", "t": "To", "v": "Via", "k": "Supported", "s": "Subject",
}

var canonical = map[string]string{
	"call-id": "Call-ID", "cseq": "CSeq", "www-authenticate": "WWW-Authenticate",
	"proxy-authenticate": "Proxy-Authenticate", "proxy-authorization": "Proxy-Authorization",
	"max-forwards": "Max-Forwards", "record-route": "Record-Route",
}

// CanonicalName gives a header name its usual spelling, so lookups need not care about case or compact forms.
func CanonicalName(name string) string {
	if full, ok := compact[strings.ToLower(name)]; ok && len(name) == 1 {
		return full
	}
	lower := strings.ToLower(name)
	if c, ok := canonical[lower]; ok {
		return c
	}
	parts := strings.Split(lower, "-")
	for i, p := range parts {
		if p != "" {
			parts[i] = strings.ToUpper(p[:1]) + p[1:]
		}
	}
	return strings.Join(parts, "-")
}

// Get returns the first value of a header, or "".
func (m *Message) Get(name string) string {
	name = CanonicalName(name)
	for _, h := range m.Headers {
		if h.Name == name {
			return h.Value
		}
	}
	return ""
}

// Values returns every value of a header, splitting comma-separated lists of the headers that allow them.
func (m *Message) Values(name string) []string {
	name = CanonicalName(name)
	var out []string
	for _, h := range m.Headers {
		if h.Name != name {
			continue
		}
		if listHeader(name) {
			out = append(out, SplitList(h.Value)...)
		} else {
			out = append(out, h.Value)
		}
	}
	return out
}

func listHeader(name string) bool {
	switch name {
	case "Via", "Contact", "Route", "Record-Route":
		return true
	}
	return false
}

// Add appends a header.
func (m *Message) Add(name, value string) {
	m.Headers = append(m.Headers, Header{Name: CanonicalName(name), Value: value})
}

// Set replaces every value of a header by one (appended at the end when the header was absent).
func (m *Message) Set(name, value string) {
	name = CanonicalName(name)
	at := len(m.Headers)
	for i, h := range m.Headers {
		if h.Name == name {
			at = i
			break
		}
	}
	kept := make([]Header, 0, len(m.Headers)+1)
	for i, h := range m.Headers {
		if i == at {
			kept = append(kept, Header{Name: name, Value: value})
		}
		if h.Name != name {
			kept = append(kept, h)
		}
	}
	if at == len(m.Headers) {
		kept = append(kept, Header{Name: name, Value: value})
	}
	m.Headers = kept
}

// Del removes every value of a header.
func (m *Message) Del(name string) {
	name = CanonicalName(name)
	kept := m.Headers[:0]
	for _, h := range m.Headers {
		if h.Name != name {
			kept = append(kept, h)
		}
	}
	m.Headers = kept
}

// CallID is the Call-ID header.
func (m *Message) CallID() string { return m.Get("Call-ID") }

// CSeq returns the sequence number and method of the CSeq header.
func (m *Message) CSeq() (uint32, string) {
	n, method, _ := parseCSeq(m.Get("CSeq"))
	return n, method
}

// TopVia is the first Via of the message.
func (m *Message) TopVia() (Via, bool) {
	vias := m.Values("Via")
	if len(vias) == 0 {
		return Via{}, false
	}
	v, err := ParseVia(vias[0])
	return v, err == nil
}

// Clone copies a message deeply.
func (m *Message) Clone() *Message {
	c := *m
	c.Headers = append([]Header(nil), m.Headers...)
	c.Body = append([]byte(nil), m.Body...)
	return &c
}

// Bytes writes the message in wire form; Content-Length always states the body's length.
func (m *Message) Bytes() []byte {
	var b bytes.Buffer
	if m.IsRequest() {
		b.WriteString(m.Method + " " + m.RequestURI + " SIP/2.0\r\n")
	} else {
		b.WriteString("SIP/2.0 " + strconv.Itoa(m.StatusCode) + " " + m.Reason + "\r\n")
	}
	for _, h := range m.Headers {
		if h.Name == "Content-Length" {
			continue
		}
		b.WriteString(h.Name + ": " + h.Value + "\r\n")
	}
	b.WriteString("Content-Length: " + strconv.Itoa(len(m.Body)) + "\r\n\r\n")
	b.Write(m.Body)
	return b.Bytes()
}

// NewRequest starts a request with the headers every request needs.
func NewRequest(method, uri string) *Message {
	m := &Message{Method: method, RequestURI: uri}
	m.Add("Max-Forwards", "70")
	return m
}

// NewResponse answers a request: Via, From, To, Call-ID and CSeq are copied, and To gets a tag unless the
// answer is provisional 100 or the request already carried one.
func NewResponse(req *Message, code int, reason string) *Message {
	r := &Message{StatusCode: code, Reason: reason}
	for _, h := range req.Headers {
		switch h.Name {
		case "Via", "From", "Call-ID", "CSeq", "Record-Route":
			r.Headers = append(r.Headers, h)
		case "To":
			v := h.Value
			if code != 100 && !strings.Contains(strings.ToLower(v), ";tag=") {
				v += ";tag=" + RandomToken(8)
			}
			r.Headers = append(r.Headers, Header{Name: "To", Value: v})
		}
	}
	return r
}

// RandomToken gives n random bytes as hexadecimal text (tags, Call-IDs, branches).
func RandomToken(n int) string {
	b := make([]byte, n)
	if _, err := rand.Read(b); err != nil {
		panic("no random source: " + err.Error())
	}
	return hex.EncodeToString(b)
}

// NewBranch gives a Via branch with the magic cookie of RFC 3261.
func NewBranch() string { return "z9hG4bK" + RandomToken(10) }

// SplitList splits a header value at commas outside quotes and angle brackets.
func SplitList(v string) []string {
	var out []string
	depth, quoted, start := 0, false, 0
	for i := 0; i < len(v); i++ {
		switch c := v[i]; {
		case c == '\\' && quoted:
			i++
		case c == '"':
			quoted = !quoted
		case c == '<' && !quoted:
			depth++
		case c == '>' && !quoted && depth > 0:
			depth--
		case c == ',' && !quoted && depth == 0:
			if s := strings.TrimSpace(v[start:i]); s != "" {
				out = append(out, s)
			}
			start = i + 1
		}
	}
	if s := strings.TrimSpace(v[start:]); s != "" {
		out = append(out, s)
	}
	return out
}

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

// Limits on what the gateway reads from the network; anything larger is refused, never buffered.
const (
	MaxHeaderBytes = 16 << 10
	MaxHeaderLines = 128
	MaxBodyBytes   = 64 << 10
)

// ParseError says why a message was refused. Partial holds what could be read of it (nil when not even the
// first line was readable), so a server can still answer a broken request with 400.
type ParseError struct {
	Reason  string
	Partial *Message
}

func (e *ParseError) Error() string { return "bad SIP message: " + e.Reason }

func fail(partial *Message, format string, args ...any) error {
	return &ParseError{Reason: fmt.Sprintf(format, args...), Partial: partial}
}

// Parse reads one message from a datagram. A body longer than Content-Length is cut to it; a shorter one is
// refused.
func Parse(data []byte) (*Message, error) {
	end, sepLen := headEnd(data)
	if end < 0 {
		if len(data) > MaxHeaderBytes {
			return nil, fail(nil, "header section too large")
		}
		return nil, fail(nil, "no end of header section")
	}
	if end > MaxHeaderBytes {
		return nil, fail(nil, "header section too large")
	}
	m, err := parseHead(data[:end])
	if err != nil {
		return nil, err
	}
	body := data[end+sepLen:]
	n, present, err := contentLength(m)
	if err != nil {
		return nil, err
	}
	if present {
		if n > len(body) {
			return nil, fail(m, "Content-Length %d exceeds the %d bytes received", n, len(body))
		}
		body = body[:n]
	}
	if len(body) > MaxBodyBytes {
		return nil, fail(m, "body too large")
	}
	m.Body = append([]byte(nil), body...)
	return m, checkRequired(m)
}

// headEnd finds the blank line that ends the header section (CRLF CRLF, or bare LF LF).
func headEnd(data []byte) (int, int) {
	i := bytes.Index(data, []byte("\r\n\r\n"))
	j := bytes.Index(data, []byte("\n\n"))
	switch {
	case i >= 0 && (j < 0 || i <= j):
		return i, 4
	case j >= 0:
		return j, 2
	}
	return -1, 0
}

// Reader reads messages from a stream (TCP, TLS): Content-Length is required and exact.
type Reader struct {
	r *bufio.Reader
}

// NewReader wraps a stream.
func NewReader(r io.Reader) *Reader { return &Reader{r: bufio.NewReaderSize(r, 4096)} }

// ErrTruncated is returned when the stream ends inside a message.
var ErrTruncated = errors.New("stream ended inside a SIP message")

// Read returns the next message. Blank keep-alive lines between messages are skipped. io.EOF means the
// stream ended cleanly between messages; any other error means the stream cannot be trusted any further.
func (r *Reader) Read() (*Message, error) {
	var head []byte
	started := false
	for {
		line, err := r.readLine(MaxHeaderBytes - len(head))
		if err != nil {
			if err == io.EOF && !started {
				return nil, io.EOF
			}
			if err == io.EOF {
				return nil, ErrTruncated
			}
			return nil, err
		}
		if len(bytes.TrimRight(line, "\r\n")) == 0 {
			if !started {
				continue // keep-alive
			}
			break
		}
		started = true
		head = append(head, line...)
	}
	m, err := parseHead(head)
	if err != nil {
		return nil, err
	}
	n, present, err := contentLength(m)
	if err != nil {
		return nil, err
	}
	if !present {
		return nil, fail(m, "Content-Length missing on a stream")
	}
	if n > MaxBodyBytes {
		return nil, fail(m, "body too large")
	}
	m.Body = make([]byte, n)
	if _, err := io.ReadFull(r.r, m.Body); err != nil {
		return nil, ErrTruncated
	}
	return m, checkRequired(m)
}

// readLine reads one line of at most limit bytes.
func (r *Reader) readLine(limit int) ([]byte, error) {
	var line []byte
	for {
		chunk, err := r.r.ReadSlice('\n')
		line = append(line, chunk...)
		if len(line) > limit {
			return nil, fail(nil, "header section too large")
		}
		if err == bufio.ErrBufferFull {
			continue
		}
		if err != nil {
			if err == io.EOF && len(line) > 0 {
				return nil, ErrTruncated
			}
			return nil, err
		}
		return line, nil
	}
}

func parseHead(head []byte) (*Message, error) {
	lines := strings.Split(string(head), "\n")
	for i := range lines {
		lines[i] = strings.TrimSuffix(lines[i], "\r")
	}
	for len(lines) > 0 && lines[len(lines)-1] == "" {
		lines = lines[:len(lines)-1]
	}
	if len(lines) == 0 {
		return nil, fail(nil, "empty message")
	}
	if len(lines) > MaxHeaderLines {
		return nil, fail(nil, "too many header lines")
	}
	m := &Message{}
	if err := parseStartLine(m, lines[0]); err != nil {
		return nil, err
	}
	for _, line := range lines[1:] {
		if line == "" {
			return nil, fail(m, "blank line inside the header section")
		}
		if !printable(line) {
			return nil, fail(m, "control characters in a header")
		}
		if line[0] == ' ' || line[0] == '\t' {
			if len(m.Headers) == 0 {
				return nil, fail(m, "continuation line before any header")
			}
			last := &m.Headers[len(m.Headers)-1]
			last.Value += " " + strings.TrimSpace(line)
			continue
		}
		colon := strings.IndexByte(line, ':')
		if colon <= 0 {
			return nil, fail(m, "header line without a name")
		}
		name := strings.TrimRight(line[:colon], " \t")
		if !isToken(name) {
			return nil, fail(m, "bad header name")
		}
		m.Headers = append(m.Headers, Header{Name: CanonicalName(name), Value: strings.TrimSpace(line[colon+1:])})
	}
	return m, nil
}

func parseStartLine(m *Message, line string) error {
	if !printable(line) {
		return fail(nil, "control characters in the first line")
	}
	if strings.HasPrefix(line, "SIP/2.0 ") {
		rest := line[len("SIP/2.0 "):]
		codeText, reason, _ := strings.Cut(rest, " ")
		code, err := strconv.Atoi(codeText)
		if err != nil || len(codeText) != 3 || code < 100 || code > 699 {
			return fail(nil, "bad status code")
		}
		m.StatusCode, m.Reason = code, reason
		return nil
	}
	parts := strings.Split(line, " ")
	if len(parts) != 3 || parts[2] != "SIP/2.0" {
		return fail(nil, "bad request line")
	}
	if !isToken(parts[0]) || parts[1] == "" {
		return fail(nil, "bad request line")
	}
	m.Method, m.RequestURI = parts[0], parts[1]
	return nil
}

func contentLength(m *Message) (int, bool, error) {
	values := m.Values("Content-Length")
	if len(values) == 0 {
		return 0, false, nil
	}
	n := -1
	for _, v := range values {
		k, err := strconv.Atoi(strings.TrimSpace(v))
		if err != nil || k < 0 || (n >= 0 && k != n) {
			return 0, false, fail(m, "bad Content-Length")
		}
		n = k
	}
	return n, true, nil
}

// checkRequired refuses messages without the headers every transaction needs.
func checkRequired(m *Message) error {
	for _, name := range []string{"Via", "From", "To", "Call-ID", "CSeq"} {
		if strings.TrimSpace(m.Get(name)) == "" {
			return fail(m, "missing %s", name)
		}
	}
	if _, err := ParseVia(m.Values("Via")[0]); err != nil {
		return fail(m, "bad Via")
	}
	_, method, err := parseCSeq(m.Get("CSeq"))
	if err != nil {
		return fail(m, "bad CSeq")
	}
	if m.IsRequest() && method != m.Method {
		return fail(m, "CSeq method differs from the request method")
	}
	return nil
}

func parseCSeq(v string) (uint32, string, error) {
	fields := strings.Fields(v)
	if len(fields) != 2 {
		return 0, "", errors.New("bad CSeq")
	}
	n, err := strconv.ParseUint(fields[0], 10, 32)
	if err != nil || !isToken(fields[1]) {
		return 0, "", errors.New("bad CSeq")
	}
	return uint32(n), fields[1], nil
}

// printable refuses NUL and other control characters (tabs allowed); UTF-8 text passes.
func printable(s string) bool {
	for i := 0; i < len(s); i++ {
		if c := s[i]; (c < 0x20 && c != '\t') || c == 0x7f {
			return false
		}
	}
	return true
}

func isToken(s string) bool {
	if s == "" {
		return false
	}
	for i := 0; i < len(s); i++ {
		c := s[i]
		if !(c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9' || strings.IndexByte("-.!%*_+`'~", c) >= 0) {
			return false
		}
	}
	return true
}
