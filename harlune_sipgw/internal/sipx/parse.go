package sipx

import (
	"bufio"
	"bytes"
	"errors"
	"fmt"
	"io"
	"strconv"
	"strings"
)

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
