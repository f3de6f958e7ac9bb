// hl-sipreg signs in to a SIP domain as one user and passes the calls that reach that user to the local
// SIP service, staying in the dialog both ways. Everything comes from the environment:
//
//	HL_REG_DOMAIN  registrar host, optionally with ":port" (5060 by default)
//	HL_REG_USER    SIP user name, also the digest user
//	HL_REG_PASS_FILE  file holding the digest password (owner-only), read once at start
//	HL_REG_PASS    digest password, for a start without the file
//	HL_NUMBER      the number calls are for; the local SIP service sees it as the called number
//	HL_LOCAL_SIP   host:port of the local SIP service (UDP)
//
// It prints "[bridge] registered ..." once signed in, refreshes before the registration runs out and signs
// out on SIGTERM. Signalling is UDP only; media flows between the far end and the SIP service directly.
package main

import (
	"bytes"
	"crypto/md5"
	"crypto/rand"
	"crypto/sha256"
	"encoding/hex"
	"errors"
	"fmt"
	"io"
	"net"
	"os"
	"os/signal"
	"strconv"
	"strings"
	"syscall"
	"time"
)

const (
	requestedExpires  = 600
	retryAfterFailure = 30 * time.Second
	firstRetransmit   = 500 * time.Millisecond
	lastRetransmit    = 4 * time.Second
	transactionLimit  = 32 * time.Second
	signOutLimit      = 3 * time.Second
	maxDatagram       = 65535
	// Calls whose To header was changed on the way in, remembered to put it back on the way out.
	maxRememberedCalls = 1024
	// Names the mark on our own Record-Route entries: one faces the local SIP service, one the far side.
	routeMark = "hlreg"
	// Our branches start with this, so a response can be told to be ours.
	branchPrefix = "z9hG4bKhlr"
)

type config struct {
	domain, user, pass, number string
	registrar, local           string // host:port
}

func configFromEnv(get func(string) string, readFile func(string) ([]byte, error)) (config, error) {
	c := config{
		domain: strings.TrimSpace(get("HL_REG_DOMAIN")),
		user:   strings.TrimSpace(get("HL_REG_USER")),
		pass:   get("HL_REG_PASS"),
		number: strings.TrimSpace(get("HL_NUMBER")),
		local:  strings.TrimSpace(get("HL_LOCAL_SIP")),
	}
	// The file keeps the password out of the environment, which other programs of the user can read.
	if path := get("HL_REG_PASS_FILE"); path != "" {
		data, err := readFile(path)
		if err != nil {
			return c, fmt.Errorf("cannot read HL_REG_PASS_FILE: %v", err)
		}
		c.pass = strings.TrimRight(string(data), "\r\n")
	}
	var missing []string
	for _, v := range []struct{ name, value string }{
		{"HL_REG_DOMAIN", c.domain}, {"HL_REG_USER", c.user}, {"HL_REG_PASS", c.pass},
		{"HL_NUMBER", c.number}, {"HL_LOCAL_SIP", c.local},
	} {
		if v.value == "" {
			missing = append(missing, v.name)
		}
	}
	if len(missing) > 0 {
		return c, fmt.Errorf("missing %s", strings.Join(missing, ", "))
	}
	if strings.ContainsAny(c.user+c.domain+c.number, " \t\r\n<>\"@;,") {
		return c, errors.New("HL_REG_USER, HL_REG_DOMAIN and HL_NUMBER must be plain names")
	}
	c.registrar = c.domain
	if _, _, err := net.SplitHostPort(c.domain); err != nil {
		c.registrar = net.JoinHostPort(c.domain, "5060")
	} else {
		c.domain, _, _ = net.SplitHostPort(c.domain)
	}
	return c, nil
}

func main() {
	cfg, err := configFromEnv(os.Getenv, os.ReadFile)
	if err != nil {
		fmt.Println("[bridge] " + err.Error())
		os.Exit(2)
	}
	b, err := newBridge(cfg, os.Stdout)
	if err != nil {
		fmt.Println("[bridge] " + err.Error())
		os.Exit(1)
	}
	stop := make(chan os.Signal, 1)
	signal.Notify(stop, syscall.SIGTERM, os.Interrupt)
	os.Exit(b.run(stop))
}

// ---- SIP messages ----

type header struct{ name, value string }

type message struct {
	request bool
	method  string
	uri     string
	code    int
	reason  string
	headers []header
	body    []byte
}

var compactNames = map[string]string{
	"i": "Call-ID", "m": "Contact", "e": "Content-Encoding", "l": "Content-Length", "c": "Content-Type",
	"f": "From", "s": "Subject", "k": "Supported", "t": "To", "v": "Via",
}

func parseMessage(data []byte) (*message, error) {
	end := bytes.Index(data, []byte("\r\n\r\n"))
	if end < 0 {
		return nil, errors.New("no end of headers")
	}
	rest := data[end+4:]
	lines := strings.Split(string(data[:end]), "\r\n")
	m := &message{}
	first := strings.SplitN(lines[0], " ", 3)
	if len(first) < 3 {
		return nil, errors.New("bad start line")
	}
	if first[0] == "SIP/2.0" {
		code, err := strconv.Atoi(first[1])
		if err != nil || code < 100 || code > 699 {
			return nil, errors.New("bad status")
		}
		m.code, m.reason = code, first[2]
	} else {
		if first[2] != "SIP/2.0" || first[0] == "" || first[1] == "" {
			return nil, errors.New("bad request line")
		}
		m.request, m.method, m.uri = true, first[0], first[1]
	}
	for _, line := range lines[1:] {
		if line == "" {
			continue
		}
		if (line[0] == ' ' || line[0] == '\t') && len(m.headers) > 0 {
			m.headers[len(m.headers)-1].value += " " + strings.TrimSpace(line)
			continue
		}
		colon := strings.IndexByte(line, ':')
		if colon <= 0 {
			return nil, errors.New("bad header line")
		}
		name := strings.TrimSpace(line[:colon])
		if long, ok := compactNames[strings.ToLower(name)]; ok {
			name = long
		}
		m.headers = append(m.headers, header{name, strings.TrimSpace(line[colon+1:])})
	}
	for _, needed := range []string{"Via", "From", "To", "Call-ID", "CSeq"} {
		if m.get(needed) == "" {
			return nil, errors.New("no " + needed)
		}
	}
	if cl := m.get("Content-Length"); cl != "" {
		n, err := strconv.Atoi(cl)
		if err != nil || n < 0 || n > len(rest) {
			return nil, errors.New("bad Content-Length")
		}
		rest = rest[:n]
	}
	m.body = append([]byte(nil), rest...)
	return m, nil
}

func (m *message) bytes() []byte {
	var b bytes.Buffer
	if m.request {
		fmt.Fprintf(&b, "%s %s SIP/2.0\r\n", m.method, m.uri)
	} else {
		fmt.Fprintf(&b, "SIP/2.0 %d %s\r\n", m.code, m.reason)
	}
	for _, h := range m.headers {
		if !strings.EqualFold(h.name, "Content-Length") {
			fmt.Fprintf(&b, "%s: %s\r\n", h.name, h.value)
		}
	}
	fmt.Fprintf(&b, "Content-Length: %d\r\n\r\n", len(m.body))
	b.Write(m.body)
	return b.Bytes()
}

func (m *message) get(name string) string {
	for _, h := range m.headers {
		if strings.EqualFold(h.name, name) {
			return h.value
		}
	}
	return ""
}

func (m *message) set(name, value string) {
	for i, h := range m.headers {
		if strings.EqualFold(h.name, name) {
			m.headers[i].value = value
			return
		}
	}
	m.headers = append(m.headers, header{name, value})
}

// values lists every entry of a header that may repeat or hold a comma-separated list (Via, Route).
func (m *message) values(name string) []string {
	var out []string
	for _, h := range m.headers {
		if strings.EqualFold(h.name, name) {
			out = append(out, splitList(h.value)...)
		}
	}
	return out
}

// setValues replaces every entry of the header by `values`, one header each, where the first one stood.
func (m *message) setValues(name string, values []string) {
	at := -1
	kept := m.headers[:0:0]
	for _, h := range m.headers {
		if strings.EqualFold(h.name, name) {
			if at < 0 {
				at = len(kept)
			}
			continue
		}
		kept = append(kept, h)
	}
	if at < 0 {
		at = 0
	}
	added := make([]header, 0, len(values))
	for _, v := range values {
		added = append(added, header{name, v})
	}
	m.headers = append(kept[:at], append(added, kept[at:]...)...)
}

func (m *message) cseq() (int, string) {
	parts := strings.Fields(m.get("CSeq"))
	if len(parts) != 2 {
		return 0, ""
	}
	n, _ := strconv.Atoi(parts[0])
	return n, parts[1]
}

// splitList splits at commas outside quotes and angle brackets.
func splitList(s string) []string {
	var out []string
	depth, quoted, start := 0, false, 0
	for i := 0; i < len(s); i++ {
		switch c := s[i]; {
		case c == '"' && (i == 0 || s[i-1] != '\\'):
			quoted = !quoted
		case quoted:
		case c == '<':
			depth++
		case c == '>':
			depth--
		case c == ',' && depth == 0:
			out = append(out, strings.TrimSpace(s[start:i]))
			start = i + 1
		}
	}
	if last := strings.TrimSpace(s[start:]); last != "" {
		out = append(out, last)
	}
	return out
}

// params reads ";name=value" parameters (names lower-cased, a name alone maps to "").
func params(s string) map[string]string {
	out := map[string]string{}
	for _, p := range strings.Split(s, ";") {
		p = strings.TrimSpace(p)
		if p == "" {
			continue
		}
		name, value, _ := strings.Cut(p, "=")
		out[strings.ToLower(strings.TrimSpace(name))] = strings.Trim(strings.TrimSpace(value), "\"")
	}
	return out
}

// via is one Via entry: "SIP/2.0/UDP host:port;params".
type via struct {
	hostPort string
	params   map[string]string
}

func parseVia(v string) (via, bool) {
	sentBy, rest, _ := strings.Cut(v, ";")
	fields := strings.Fields(sentBy)
	if len(fields) != 2 || !strings.HasPrefix(strings.ToUpper(fields[0]), "SIP/2.0/") {
		return via{}, false
	}
	return via{fields[1], params(rest)}, true
}

// replyAddress is where responses along this Via go: received and rport win over the sent-by address.
func (v via) replyAddress() string {
	host, port, err := net.SplitHostPort(v.hostPort)
	if err != nil {
		host, port = v.hostPort, "5060"
	}
	if r := v.params["received"]; r != "" {
		host = r
	}
	if p := v.params["rport"]; p != "" {
		port = p
	}
	return net.JoinHostPort(strings.Trim(host, "[]"), port)
}

// uriAddress reads host:port from "sip:user@host:port;params" (with or without angle brackets).
func uriAddress(uri string) (string, bool) {
	if i := strings.IndexByte(uri, '<'); i >= 0 {
		uri = uri[i+1:]
		if j := strings.IndexByte(uri, '>'); j >= 0 {
			uri = uri[:j]
		}
	}
	lower := strings.ToLower(uri)
	if !strings.HasPrefix(lower, "sip:") {
		return "", false
	}
	uri = uri[4:]
	if at := strings.LastIndexByte(uri, '@'); at >= 0 {
		uri = uri[at+1:]
	}
	hostPort, rest, _ := strings.Cut(uri, ";")
	hostPort, _, _ = strings.Cut(hostPort, "?")
	if p := params(rest); p["maddr"] != "" {
		hostPort = p["maddr"]
	}
	if hostPort == "" {
		return "", false
	}
	if _, _, err := net.SplitHostPort(hostPort); err != nil {
		return net.JoinHostPort(strings.Trim(hostPort, "[]"), "5060"), true
	}
	return hostPort, true
}

// uriParams reads the parameters of the URI in a name-addr ("<sip:host;lr;x=y>") or of a bare URI.
func uriParams(v string) map[string]string {
	if i := strings.IndexByte(v, '<'); i >= 0 {
		v = v[i+1:]
		if j := strings.IndexByte(v, '>'); j >= 0 {
			v = v[:j]
		}
	}
	_, rest, _ := strings.Cut(v, ";")
	return params(rest)
}

// uriUser reads the user part of a SIP URI or name-addr.
func uriUser(v string) string {
	if i := strings.IndexByte(v, '<'); i >= 0 {
		v = v[i+1:]
	}
	if i := strings.Index(strings.ToLower(v), "sip:"); i >= 0 {
		v = v[i+4:]
	} else if i := strings.Index(strings.ToLower(v), "sips:"); i >= 0 {
		v = v[i+5:]
	}
	user, _, found := strings.Cut(v, "@")
	if !found {
		return ""
	}
	user, _, _ = strings.Cut(user, ";")
	return user
}

func digitsOf(s string) string {
	var b strings.Builder
	for _, r := range s {
		if r >= '0' && r <= '9' {
			b.WriteRune(r)
		}
	}
	return b.String()
}

func randomHex(n int) string {
	buf := make([]byte, n)
	if _, err := rand.Read(buf); err != nil {
		panic(err)
	}
	return hex.EncodeToString(buf)
}

// ---- digest ----

type challenge struct {
	realm, nonce, opaque, algorithm, qop string
	stale                                bool
}

func parseChallenge(v string) (challenge, bool) {
	scheme, rest, _ := strings.Cut(strings.TrimSpace(v), " ")
	if !strings.EqualFold(scheme, "Digest") {
		return challenge{}, false
	}
	c := challenge{algorithm: "MD5"}
	for _, item := range splitList(rest) {
		name, value, _ := strings.Cut(item, "=")
		value = strings.Trim(strings.TrimSpace(value), "\"")
		switch strings.ToLower(strings.TrimSpace(name)) {
		case "realm":
			c.realm = value
		case "nonce":
			c.nonce = value
		case "opaque":
			c.opaque = value
		case "algorithm":
			c.algorithm = strings.ToUpper(value)
		case "stale":
			c.stale = strings.EqualFold(value, "true")
		case "qop":
			for _, q := range strings.Split(value, ",") {
				if strings.EqualFold(strings.TrimSpace(q), "auth") {
					c.qop = "auth"
				}
			}
		}
	}
	return c, c.nonce != ""
}

func hashHex(algorithm, s string) string {
	if algorithm == "SHA-256" {
		sum := sha256.Sum256([]byte(s))
		return hex.EncodeToString(sum[:])
	}
	sum := md5.Sum([]byte(s))
	return hex.EncodeToString(sum[:])
}

func quote(s string) string {
	return "\"" + strings.NewReplacer("\\", "\\\\", "\"", "\\\"").Replace(s) + "\""
}

// authorization answers a digest challenge (MD5 or SHA-256, with or without qop=auth).
func authorization(c challenge, method, uri, user, pass, cnonce string, nc int) (string, error) {
	if c.algorithm != "MD5" && c.algorithm != "SHA-256" {
		return "", fmt.Errorf("unsupported digest algorithm %s", c.algorithm)
	}
	ha1 := hashHex(c.algorithm, user+":"+c.realm+":"+pass)
	ha2 := hashHex(c.algorithm, method+":"+uri)
	count := fmt.Sprintf("%08x", nc)
	var response string
	if c.qop == "auth" {
		response = hashHex(c.algorithm, ha1+":"+c.nonce+":"+count+":"+cnonce+":auth:"+ha2)
	} else {
		response = hashHex(c.algorithm, ha1+":"+c.nonce+":"+ha2)
	}
	parts := []string{
		"username=" + quote(user), "realm=" + quote(c.realm), "nonce=" + quote(c.nonce),
		"uri=" + quote(uri), "response=" + quote(response), "algorithm=" + c.algorithm,
	}
	if c.qop == "auth" {
		parts = append(parts, "qop=auth", "nc="+count, "cnonce="+quote(cnonce))
	}
	if c.opaque != "" {
		parts = append(parts, "opaque="+quote(c.opaque))
	}
	return "Digest " + strings.Join(parts, ", "), nil
}

// ---- the bridge ----

type packet struct {
	data []byte
	from *net.UDPAddr
}

type transaction struct {
	data     []byte
	next     time.Time
	interval time.Duration
	deadline time.Time
	answered bool
}

type bridge struct {
	cfg       config
	out       io.Writer
	conn      *net.UDPConn
	registrar *net.UDPAddr
	local     *net.UDPAddr
	// Our address as the far side sees it (learnt from the registrar's received/rport), and towards the
	// local SIP service.
	outside, inside string

	callID, fromTag string
	cseq            int
	expires         int
	authTries       int
	nc              int
	pending         *transaction
	registered      bool
	refreshAt       time.Time
	retryAt         time.Time
	signingOut      bool
	authHeaderName  string
	// The values of our Record-Route marks; random per run so nobody outside can forge them.
	markIn, markOut string

	toHeaders map[string]string
	toOrder   []string
}

func newBridge(cfg config, out io.Writer) (*bridge, error) {
	registrar, err := net.ResolveUDPAddr("udp", cfg.registrar)
	if err != nil {
		return nil, fmt.Errorf("cannot find %s", cfg.registrar)
	}
	local, err := net.ResolveUDPAddr("udp", cfg.local)
	if err != nil {
		return nil, fmt.Errorf("cannot find the local SIP service %s", cfg.local)
	}
	conn, err := net.ListenUDP("udp", &net.UDPAddr{})
	if err != nil {
		return nil, err
	}
	port := conn.LocalAddr().(*net.UDPAddr).Port
	b := &bridge{cfg: cfg, out: out, conn: conn, registrar: registrar, local: local,
		callID: randomHex(12) + "@hl-sipreg", fromTag: randomHex(6), expires: requestedExpires,
		toHeaders: map[string]string{}, markIn: "in" + randomHex(6), markOut: "out" + randomHex(6)}
	b.outside = net.JoinHostPort(sourceAddressTowards(registrar), strconv.Itoa(port))
	b.inside = net.JoinHostPort(sourceAddressTowards(local), strconv.Itoa(port))
	return b, nil
}

// sourceAddressTowards is the local address the system would send from to reach `to`.
func sourceAddressTowards(to *net.UDPAddr) string {
	probe, err := net.DialUDP("udp", nil, to)
	if err != nil {
		return "127.0.0.1"
	}
	defer probe.Close()
	return probe.LocalAddr().(*net.UDPAddr).IP.String()
}

func (b *bridge) logf(format string, args ...any) {
	fmt.Fprintf(b.out, "[bridge] "+format+"\n", args...)
}

func (b *bridge) send(data []byte, to string) {
	addr, err := net.ResolveUDPAddr("udp", to)
	if err != nil {
		b.logf("cannot send to %s", to)
		return
	}
	b.sendTo(data, addr)
}

func (b *bridge) sendTo(data []byte, to *net.UDPAddr) {
	if _, err := b.conn.WriteToUDP(data, to); err != nil {
		b.logf("send to %s failed: %v", to, err)
	}
}

func (b *bridge) run(stop <-chan os.Signal) int {
	packets := make(chan packet, 64)
	readErr := make(chan error, 1)
	go func() {
		buf := make([]byte, maxDatagram)
		for {
			n, from, err := b.conn.ReadFromUDP(buf)
			if err != nil {
				readErr <- err
				return
			}
			packets <- packet{append([]byte(nil), buf[:n]...), from}
		}
	}()
	b.register(time.Now())
	timer := time.NewTimer(time.Hour)
	for {
		timer.Reset(time.Until(b.nextWake()))
		select {
		case p := <-packets:
			b.handle(p, time.Now())
		case <-timer.C:
			b.tick(time.Now())
		case err := <-readErr:
			b.logf("socket closed: %v", err)
			return 1
		case <-stop:
			b.signOut(packets)
			return 0
		}
	}
}

func (b *bridge) nextWake() time.Time {
	wake := time.Now().Add(time.Hour)
	for _, t := range []time.Time{b.refreshAt, b.retryAt} {
		if !t.IsZero() && t.Before(wake) {
			wake = t
		}
	}
	if b.pending != nil {
		for _, t := range []time.Time{b.pending.next, b.pending.deadline} {
			if t.Before(wake) {
				wake = t
			}
		}
	}
	return wake
}

func (b *bridge) tick(now time.Time) {
	if t := b.pending; t != nil {
		if !now.Before(t.deadline) {
			b.pending = nil
			b.failed(now, "no answer from "+b.cfg.registrar)
			return
		}
		if !t.answered && !now.Before(t.next) {
			b.sendTo(t.data, b.registrar)
			if t.interval *= 2; t.interval > lastRetransmit {
				t.interval = lastRetransmit
			}
			t.next = now.Add(t.interval)
		}
		return
	}
	if (!b.refreshAt.IsZero() && !now.Before(b.refreshAt)) || (!b.retryAt.IsZero() && !now.Before(b.retryAt)) {
		b.register(now)
	}
}

func (b *bridge) failed(now time.Time, why string) {
	b.registered = false
	b.refreshAt = time.Time{}
	b.retryAt = now.Add(retryAfterFailure)
	b.logf("sign-in to %s failed: %s; trying again in %d s", b.cfg.domain, why, int(retryAfterFailure.Seconds()))
}

func (b *bridge) register(now time.Time) {
	b.authTries = 0
	b.refreshAt, b.retryAt = time.Time{}, time.Time{}
	b.sendRegister(now, "")
}

func (b *bridge) contact() string {
	return "<sip:" + b.cfg.user + "@" + b.outside + ">"
}

func (b *bridge) sendRegister(now time.Time, auth string) {
	b.cseq++
	expires := b.expires
	if b.signingOut {
		expires = 0
	}
	m := &message{request: true, method: "REGISTER", uri: "sip:" + b.cfg.domain}
	m.headers = []header{
		{"Via", "SIP/2.0/UDP " + b.outside + ";branch=" + branchPrefix + randomHex(8) + ";rport"},
		{"Max-Forwards", "70"},
		{"From", "<sip:" + b.cfg.user + "@" + b.cfg.domain + ">;tag=" + b.fromTag},
		{"To", "<sip:" + b.cfg.user + "@" + b.cfg.domain + ">"},
		{"Call-ID", b.callID},
		{"CSeq", strconv.Itoa(b.cseq) + " REGISTER"},
		{"Contact", b.contact()},
		{"Expires", strconv.Itoa(expires)},
		{"User-Agent", "hl-sipreg"},
	}
	if auth != "" {
		m.headers = append(m.headers, header{b.authHeaderName, auth})
	}
	data := m.bytes()
	b.pending = &transaction{data: data, next: now.Add(firstRetransmit), interval: firstRetransmit,
		deadline: now.Add(transactionLimit)}
	b.sendTo(data, b.registrar)
}

func (b *bridge) handle(p packet, now time.Time) {
	m, err := parseMessage(p.data)
	if err != nil {
		// Keep-alives and garbage are dropped; a request we cannot read gets no answer either.
		return
	}
	if !m.request {
		if m.get("Call-ID") == b.callID {
			b.onRegisterResponse(m, now)
			return
		}
		b.forwardResponse(m)
		return
	}
	b.forwardRequest(m, p.from)
}

func (b *bridge) onRegisterResponse(m *message, now time.Time) {
	n, method := m.cseq()
	if method != "REGISTER" || n != b.cseq || b.pending == nil {
		return
	}
	if m.code < 200 {
		b.pending.answered = true
		return
	}
	b.pending = nil
	if b.signingOut {
		if m.code == 401 || m.code == 407 {
			b.answerChallenge(m, now)
		}
		return
	}
	switch {
	case m.code == 401 || m.code == 407:
		b.answerChallenge(m, now)
	case m.code == 423:
		if min, err := strconv.Atoi(m.get("Min-Expires")); err == nil && min > b.expires && min <= 86400 {
			b.expires = min
			b.register(now)
			return
		}
		b.failed(now, "423 "+m.reason)
	case m.code >= 200 && m.code < 300:
		granted := b.grantedExpires(m)
		wasRegistered := b.registered
		b.registered = true
		b.refreshAt = now.Add(time.Duration(granted) * time.Second / 2)
		if b.learnOutside(m) {
			// Signed in with an address the far side cannot reach: sign in again with the right one.
			b.refreshAt = now
		}
		if !wasRegistered {
			b.logf("registered %s@%s for %d s", b.cfg.user, b.cfg.domain, granted)
		}
	default:
		b.failed(now, fmt.Sprintf("%d %s", m.code, m.reason))
	}
}

// authHeaderName is the header of the last answered challenge ("Authorization" or "Proxy-Authorization").
func (b *bridge) answerChallenge(m *message, now time.Time) {
	name, answer := "WWW-Authenticate", "Authorization"
	if m.code == 407 {
		name, answer = "Proxy-Authenticate", "Proxy-Authorization"
	}
	c, ok := parseChallenge(m.get(name))
	// A second challenge right after an answer means the password was refused, unless the nonce is stale.
	if !ok || (b.authTries > 0 && !c.stale) || b.authTries > 2 {
		if !b.signingOut {
			b.failed(now, fmt.Sprintf("%d %s", m.code, m.reason))
		}
		return
	}
	b.authTries++
	b.nc++
	auth, err := authorization(c, "REGISTER", "sip:"+b.cfg.domain, b.cfg.user, b.cfg.pass, randomHex(8), b.nc)
	if err != nil {
		if !b.signingOut {
			b.failed(now, err.Error())
		}
		return
	}
	b.authHeaderName = answer
	b.sendRegister(now, auth)
}

// learnOutside takes our address as the registrar saw it, so the next Contact is one it can reach; true
// when it changed.
func (b *bridge) learnOutside(m *message) bool {
	vias := m.values("Via")
	if len(vias) == 0 {
		return false
	}
	v, ok := parseVia(vias[0])
	if !ok || v.params["received"] == "" || v.params["rport"] == "" {
		return false
	}
	seen := net.JoinHostPort(v.params["received"], v.params["rport"])
	if seen == b.outside {
		return false
	}
	b.outside = seen
	return true
}

func (b *bridge) grantedExpires(m *message) int {
	granted := -1
	for _, c := range m.values("Contact") {
		if addr, ok := uriAddress(c); ok && addr == b.outside {
			_, rest, _ := strings.Cut(c[strings.IndexByte(c, '>')+1:], ";")
			if v, err := strconv.Atoi(params(rest)["expires"]); err == nil {
				granted = v
			}
		}
	}
	if granted < 0 {
		if v, err := strconv.Atoi(m.get("Expires")); err == nil {
			granted = v
		}
	}
	if granted <= 0 {
		granted = b.expires
	}
	return granted
}

func (b *bridge) signOut(packets <-chan packet) {
	if !b.registered {
		return
	}
	b.signingOut = true
	now := time.Now()
	b.authTries = 0
	b.sendRegister(now, "")
	deadline := time.NewTimer(signOutLimit)
	defer deadline.Stop()
	for b.pending != nil {
		select {
		case p := <-packets:
			b.handle(p, time.Now())
		case <-deadline.C:
			b.logf("sign-out from %s got no answer", b.cfg.domain)
			return
		}
	}
	b.logf("signed out of %s", b.cfg.domain)
}

// ---- proxying calls ----

func (b *bridge) branchFor(m *message) string {
	vias := m.values("Via")
	v, _ := parseVia(vias[0])
	// The same incoming branch gives the same outgoing one, so a CANCEL or an ACK of a failed INVITE
	// follows its INVITE's transaction without any state kept here.
	return branchPrefix + hashHex("MD5", v.params["branch"]+"|"+v.hostPort+"|"+m.get("Call-ID"))[:20]
}

func (b *bridge) reply(m *message, code int, reason string, to *net.UDPAddr) {
	r := &message{code: code, reason: reason}
	for _, name := range []string{"Via", "From", "To", "Call-ID", "CSeq"} {
		for _, h := range m.headers {
			if strings.EqualFold(h.name, name) {
				r.headers = append(r.headers, h)
			}
		}
	}
	if code > 100 && !strings.Contains(r.get("To"), ";tag=") {
		r.set("To", r.get("To")+";tag="+randomHex(6))
	}
	vias := r.values("Via")
	if v, ok := parseVia(vias[0]); ok {
		if _, present := v.params["rport"]; present {
			vias[0] = addReceived(vias[0], to)
			r.setValues("Via", vias)
		}
	}
	b.sendTo(r.bytes(), to)
}

// addReceived fills in rport and received on the top Via as the request arrived.
func addReceived(v string, from *net.UDPAddr) string {
	parts := strings.Split(v, ";")
	out := parts[:1]
	for _, p := range parts[1:] {
		name := strings.ToLower(strings.TrimSpace(strings.SplitN(p, "=", 2)[0]))
		if name != "rport" && name != "received" {
			out = append(out, p)
		}
	}
	out = append(out, "received="+from.IP.String(), "rport="+strconv.Itoa(from.Port))
	return strings.Join(out, ";")
}

func (b *bridge) forCalledNumber(m *message) bool {
	for _, user := range []string{uriUser(m.uri), uriUser(m.get("To"))} {
		if user == "" {
			continue
		}
		if user == b.cfg.user || (digitsOf(user) != "" && digitsOf(user) == digitsOf(b.cfg.number)) {
			return true
		}
	}
	return false
}

func (b *bridge) forwardRequest(m *message, from *net.UDPAddr) {
	if mf := m.get("Max-Forwards"); mf != "" {
		n, err := strconv.Atoi(mf)
		if err != nil || n <= 0 {
			b.reply(m, 483, "Too Many Hops", from)
			return
		}
		m.set("Max-Forwards", strconv.Itoa(n-1))
	} else {
		m.set("Max-Forwards", "70")
	}

	// Our own Route entries say which side the request came from; they are used up here.
	routes := m.values("Route")
	ours, fromInside := false, false
	for len(routes) > 0 {
		mark := uriParams(routes[0])[routeMark]
		if mark != b.markIn && mark != b.markOut {
			break
		}
		if !ours {
			fromInside = mark == b.markIn
		}
		ours = true
		routes = routes[1:]
	}
	m.setValues("Route", routes)
	if !ours && from.IP.Equal(b.local.IP) && from.Port == b.local.Port {
		// The local service only ever speaks to the far side inside a dialog we carry.
		if !strings.Contains(m.get("To"), ";tag=") {
			b.reply(m, 403, "Forbidden", from)
			return
		}
		fromInside = true
	}

	vias := m.values("Via")
	if v, ok := parseVia(vias[0]); ok {
		if _, present := v.params["rport"]; present || v.replyAddress() != from.String() {
			vias[0] = addReceived(vias[0], from)
		}
	}

	if fromInside {
		dest := ""
		if len(routes) > 0 {
			dest, _ = uriAddress(routes[0])
		} else {
			dest, _ = uriAddress(m.uri)
		}
		if dest == "" {
			b.reply(m, 416, "Unsupported URI Scheme", from)
			return
		}
		m.setValues("Via", append([]string{"SIP/2.0/UDP " + b.outside + ";branch=" + b.branchFor(m) + ";rport"}, vias...))
		b.send(m.bytes(), dest)
		return
	}

	if !ours {
		// A request that starts something: only calls for our number go in; OPTIONS pings are answered.
		switch m.method {
		case "OPTIONS":
			b.reply(m, 200, "OK", from)
			return
		case "INVITE", "CANCEL", "ACK":
			if !b.forCalledNumber(m) {
				if m.method != "ACK" {
					b.reply(m, 404, "Not Found", from)
				}
				return
			}
			number := b.cfg.number
			m.uri = "sip:" + number + "@" + b.cfg.local
			b.rewriteTo(m, number)
			if m.method == "INVITE" && !strings.Contains(m.get("To"), ";tag=") {
				m.setValues("Record-Route", append([]string{
					"<sip:" + b.inside + ";lr;" + routeMark + "=" + b.markIn + ">",
					"<sip:" + b.outside + ";lr;" + routeMark + "=" + b.markOut + ">",
				}, m.values("Record-Route")...))
			}
		default:
			b.reply(m, 481, "Call/Transaction Does Not Exist", from)
			return
		}
	}
	m.setValues("Via", append([]string{"SIP/2.0/UDP " + b.inside + ";branch=" + b.branchFor(m) + ";rport"}, vias...))
	b.sendTo(m.bytes(), b.local)
}

// rewriteTo makes the called number the To user for the local SIP service, which picks the line by it;
// the far side's To is put back on the responses.
func (b *bridge) rewriteTo(m *message, number string) {
	original := m.get("To")
	callID := m.get("Call-ID")
	if _, known := b.toHeaders[callID]; !known {
		if len(b.toOrder) >= maxRememberedCalls {
			delete(b.toHeaders, b.toOrder[0])
			b.toOrder = b.toOrder[1:]
		}
		b.toOrder = append(b.toOrder, callID)
	}
	b.toHeaders[callID] = stripTag(original)
	rewritten := "<sip:" + number + "@" + b.cfg.local + ">"
	if tag := tagOf(original); tag != "" {
		rewritten += ";tag=" + tag
	}
	m.set("To", rewritten)
}

func tagOf(v string) string {
	rest := v
	if i := strings.LastIndexByte(v, '>'); i >= 0 {
		rest = v[i+1:]
	} else if i := strings.IndexByte(v, ';'); i >= 0 {
		rest = v[i:]
	} else {
		return ""
	}
	return params(rest)["tag"]
}

func stripTag(v string) string {
	head, rest := v, ""
	if i := strings.LastIndexByte(v, '>'); i >= 0 {
		head, rest = v[:i+1], v[i+1:]
	} else if i := strings.IndexByte(v, ';'); i >= 0 {
		head, rest = v[:i], v[i:]
	}
	var kept []string
	for _, p := range strings.Split(rest, ";") {
		if strings.TrimSpace(p) != "" && !strings.HasPrefix(strings.ToLower(strings.TrimSpace(p)), "tag=") {
			kept = append(kept, p)
		}
	}
	if len(kept) == 0 {
		return head
	}
	return head + ";" + strings.Join(kept, ";")
}

func (b *bridge) forwardResponse(m *message) {
	vias := m.values("Via")
	if len(vias) < 2 {
		return
	}
	top, ok := parseVia(vias[0])
	if !ok || !strings.HasPrefix(top.params["branch"], branchPrefix) {
		return
	}
	next, ok := parseVia(vias[1])
	if !ok {
		return
	}
	m.setValues("Via", vias[1:])
	if original, known := b.toHeaders[m.get("Call-ID")]; known && top.hostPort == b.inside {
		if tag := tagOf(m.get("To")); tag != "" {
			original += ";tag=" + tag
		}
		m.set("To", original)
	}
	b.send(m.bytes(), next.replyAddress())
}
