package sipx

import (
	"context"
	"crypto/tls"
	"errors"
	"io"
	"log"
	"net"
	"strings"
	"sync"
	"sync/atomic"
	"time"

	"harlune/sipgw/internal/metrics"
)

// Source says where a message came from; answers to requests go back the same way.
type Source struct {
	Transport string // "udp", "tcp" or "tls"
	Addr      net.Addr
	stream    *streamConn
}

// Host is the source's IP address as text.
func (s Source) Host() string {
	host, _, _ := net.SplitHostPort(s.Addr.String())
	return host
}

// Target is where a message is sent: a transport and a resolved address.
type Target struct {
	Transport  string // "udp", "tcp" or "tls"
	Addr       string // ip:port
	ServerName string // for TLS certificate checks
}

// Handler receives requests (and, set by OnStrayResponse, responses that match no transaction).
type Handler func(m *Message, src Source)

// Limiter decides whether a source may send another request without credentials.
type Limiter interface{ Allow(key string) bool }

// Options configure a transport.
type Options struct {
	Handler Handler
	// Raw gets datagrams that are not SIP (STUN answers on the SIP socket); false drops them.
	Raw     func(b []byte, from net.Addr) bool
	Limiter Limiter
	T1      time.Duration // retransmission base, 500 ms when zero
	Timeout time.Duration // transaction time-out, 64*T1 when zero
	Logger  *log.Logger
	// MaxStreams bounds open TCP/TLS connections (both directions).
	MaxStreams int
}

// Transport carries SIP over one UDP socket and TCP listeners, runs client transactions (retransmission over
// UDP, matching of responses by branch) and absorbs retransmitted requests whose answer was already sent.
type Transport struct {
	opt Options

	udp       net.PacketConn
	listeners []net.Listener
	tcpPort   int

	mu       sync.Mutex
	streams  map[string]*streamConn
	txs      map[string]*ClientTx
	answered map[string]answered
	public   *net.UDPAddr
	stray    Handler
	closed   bool
	wg       sync.WaitGroup
}

type answered struct {
	resp *Message
	at   time.Time
}

// New makes a transport; it listens once ListenUDP or ListenTCP is called.
func New(opt Options) *Transport {
	if opt.T1 == 0 {
		opt.T1 = 500 * time.Millisecond
	}
	if opt.Timeout == 0 {
		opt.Timeout = 64 * opt.T1
	}
	if opt.MaxStreams == 0 {
		opt.MaxStreams = 1024
	}
	if opt.Logger == nil {
		opt.Logger = log.New(io.Discard, "", 0)
	}
	return &Transport{opt: opt, streams: map[string]*streamConn{}, txs: map[string]*ClientTx{}, answered: map[string]answered{}}
}

// SetHandler sets the receiver of requests; call it before listening.
func (t *Transport) SetHandler(h Handler) { t.opt.Handler = h }

// OnStrayResponse sets the receiver of responses that match no open transaction (a 2xx sent
// again because our ACK was lost); call it before listening.
func (t *Transport) OnStrayResponse(h Handler) { t.stray = h }

// ListenUDP opens the UDP socket (one per transport).
func (t *Transport) ListenUDP(addr string) error {
	c, err := net.ListenPacket("udp", addr)
	if err != nil {
		return err
	}
	t.udp = c
	t.wg.Add(1)
	go t.readUDP()
	return nil
}

// ListenTCP opens a TCP listener.
func (t *Transport) ListenTCP(addr string) error {
	l, err := net.Listen("tcp", addr)
	if err != nil {
		return err
	}
	t.mu.Lock()
	t.listeners = append(t.listeners, l)
	t.tcpPort = l.Addr().(*net.TCPAddr).Port
	t.mu.Unlock()
	t.wg.Add(1)
	go t.accept(l, "tcp")
	return nil
}

// UDPAddr is the local address of the UDP socket (nil without one).
func (t *Transport) UDPAddr() *net.UDPAddr {
	if t.udp == nil {
		return nil
	}
	return t.udp.LocalAddr().(*net.UDPAddr)
}

// TCPPort is the port of the last TCP listener (0 without one).
func (t *Transport) TCPPort() int {
	t.mu.Lock()
	defer t.mu.Unlock()
	return t.tcpPort
}

// SetPublic records the address the UDP socket has on the internet (found with STUN).
func (t *Transport) SetPublic(a *net.UDPAddr) {
	t.mu.Lock()
	t.public = a
	t.mu.Unlock()
}

// Public is the recorded public address, or nil.
func (t *Transport) Public() *net.UDPAddr {
	t.mu.Lock()
	defer t.mu.Unlock()
	return t.public
}

// WriteTo sends raw bytes from the UDP socket (STUN requests).
func (t *Transport) WriteTo(b []byte, addr net.Addr) error {
	if t.udp == nil {
		return errors.New("no UDP socket")
	}
	_, err := t.udp.WriteTo(b, addr)
	return err
}

// SentBy is the host and port this transport writes into Via and Contact for messages to dst: the public
// address for UDP when known, otherwise the local address of the route to dst with the listening port.
func (t *Transport) SentBy(dst Target) (string, int) {
	if dst.Transport == "udp" {
		if p := t.Public(); p != nil && !isLocal(dst.Addr) {
			return p.IP.String(), p.Port
		}
	}
	host := localIPFor(dst.Addr)
	port := 0
	if dst.Transport == "udp" {
		if a := t.UDPAddr(); a != nil {
			port = a.Port
		}
	} else {
		port = t.TCPPort()
	}
	return host, port
}

// isLocal tells addresses reached without NAT (this computer, the local network), where the public address
// would be wrong.
func isLocal(addr string) bool {
	host, _, _ := net.SplitHostPort(addr)
	ip := net.ParseIP(host)
	return ip != nil && (ip.IsLoopback() || ip.IsPrivate() || ip.IsLinkLocalUnicast())
}

// localIPFor asks the routing table which local address reaches addr (no packet is sent).
func localIPFor(addr string) string {
	c, err := net.Dial("udp", addr)
	if err != nil {
		return "127.0.0.1"
	}
	defer c.Close()
	return c.LocalAddr().(*net.UDPAddr).IP.String()
}

// Close stops listening, closes every connection and fails open transactions.
func (t *Transport) Close() {
	t.mu.Lock()
	if t.closed {
		t.mu.Unlock()
		return
	}
	t.closed = true
	streams := t.streams
	t.streams = map[string]*streamConn{}
	txs := t.txs
	t.txs = map[string]*ClientTx{}
	listeners := t.listeners
	t.mu.Unlock()
	if t.udp != nil {
		t.udp.Close()
	}
	for _, l := range listeners {
		l.Close()
	}
	for _, s := range streams {
		s.conn.Close()
	}
	for _, tx := range txs {
		tx.finish(errors.New("transport closed"))
	}
	t.wg.Wait()
}

func (t *Transport) readUDP() {
	defer t.wg.Done()
	buf := make([]byte, 65535)
	for {
		n, from, err := t.udp.ReadFrom(buf)
		if err != nil {
			if t.isClosed() {
				return
			}
			continue
		}
		data := buf[:n]
		if n > 0 && data[0] < 0x20 && data[0] != '\r' && data[0] != '\n' {
			// Binary: STUN (first two bits zero) or noise.
			if t.opt.Raw == nil || !t.opt.Raw(append([]byte(nil), data...), from) {
				metrics.SIPMalformed.Inc()
			}
			continue
		}
		if len(strings.TrimSpace(string(data))) == 0 {
			continue // keep-alive
		}
		m, err := Parse(data)
		t.dispatch(m, err, Source{Transport: "udp", Addr: from})
	}
}

func (t *Transport) isClosed() bool {
	t.mu.Lock()
	defer t.mu.Unlock()
	return t.closed
}

// dispatch routes one read message: responses to their transaction, requests to the handler.
func (t *Transport) dispatch(m *Message, err error, src Source) {
	metrics.SIPReceived.Inc()
	if err != nil {
		metrics.SIPMalformed.Inc()
		if t.opt.Limiter != nil && !t.opt.Limiter.Allow(src.Host()) {
			return // a flood of junk gets neither answers nor log lines
		}
		var pe *ParseError
		if errors.As(err, &pe) && pe.Partial != nil && pe.Partial.IsRequest() && pe.Partial.Get("Via") != "" &&
			pe.Partial.Method != "ACK" {
			resp := NewResponse(pe.Partial, 400, "Bad Request")
			resp.Add("Warning", `399 sipgw "`+pe.Reason+`"`)
			_ = t.send(resp, src)
		}
		t.opt.Logger.Printf("dropped a message from %s: %v", src.Addr, err)
		return
	}
	if !m.IsRequest() {
		t.deliver(m, src)
		return
	}
	if !t.allow(m, src) {
		metrics.SIPRateLimited.Inc()
		return
	}
	if t.resendAnswer(m, src) {
		return
	}
	if t.opt.Handler != nil {
		t.opt.Handler(m, src)
	}
}

func (t *Transport) allow(m *Message, src Source) bool {
	if t.opt.Limiter == nil || m.Get("Authorization") != "" || m.Get("Proxy-Authorization") != "" {
		return true
	}
	return t.opt.Limiter.Allow(src.Host())
}

func serverKey(m *Message) string {
	v, _ := m.TopVia()
	_, method := m.CSeq()
	if method == "ACK" {
		method = "INVITE"
	}
	return v.Branch() + "|" + method + "|" + m.CallID()
}

// resendAnswer absorbs a retransmitted request whose answer is known: the answer is sent again.
func (t *Transport) resendAnswer(m *Message, src Source) bool {
	if m.Method == "ACK" {
		return false
	}
	t.mu.Lock()
	a, ok := t.answered[serverKey(m)]
	t.mu.Unlock()
	if !ok {
		return false
	}
	t.send(a.resp, src)
	return true
}

// maxAnswered bounds the answers kept for retransmitted requests.
const maxAnswered = 4096

// Respond answers a request and remembers the answer, so retransmissions of the request get it again.
func (t *Transport) Respond(req *Message, src Source, resp *Message) error {
	if resp.StatusCode >= 200 {
		t.mu.Lock()
		now := time.Now()
		t.answered[serverKey(req)] = answered{resp: resp, at: now}
		if len(t.answered) > maxAnswered {
			for k, a := range t.answered {
				if now.Sub(a.at) > t.opt.Timeout || len(t.answered) > maxAnswered {
					delete(t.answered, k) // past the limit the oldest cannot be told cheaply: any go
				}
			}
		}
		t.mu.Unlock()
	}
	return t.send(resp, src)
}

func (t *Transport) send(m *Message, src Source) error {
	if src.stream != nil {
		return src.stream.write(m.Bytes())
	}
	return t.WriteTo(m.Bytes(), src.Addr)
}

// Send writes a message to a target without a transaction (ACK, stateless answers).
func (t *Transport) Send(m *Message, dst Target) error {
	switch dst.Transport {
	case "udp":
		addr, err := net.ResolveUDPAddr("udp", dst.Addr)
		if err != nil {
			return err
		}
		return t.WriteTo(m.Bytes(), addr)
	case "tcp", "tls":
		s, err := t.stream(dst)
		if err != nil {
			return err
		}
		return s.write(m.Bytes())
	}
	return errors.New("unknown transport " + dst.Transport)
}

// ClientTx is one request sent with Request: its responses arrive on Responses until the final one.
type ClientTx struct {
	Branch    string
	method    string
	Responses chan *Message
	done      chan struct{}
	once      sync.Once
	err       error
	t         *Transport
	answered  atomic.Bool
}

// Err is why the transaction ended without a final response (time-out, closed transport), or nil.
func (tx *ClientTx) Err() error {
	<-tx.done
	return tx.err
}

func (tx *ClientTx) finish(err error) {
	tx.once.Do(func() {
		tx.err = err
		close(tx.done)
	})
}

// Done is closed when the transaction ends.
func (tx *ClientTx) Done() <-chan struct{} { return tx.done }

// Final waits for the final response, skipping provisional ones.
func (tx *ClientTx) Final(ctx context.Context) (*Message, error) {
	for {
		select {
		case r := <-tx.Responses:
			if r.StatusCode >= 200 {
				return r, nil
			}
		case <-tx.done:
			select {
			case r := <-tx.Responses:
				if r.StatusCode >= 200 {
					return r, nil
				}
				continue
			default:
			}
			return nil, tx.err
		case <-ctx.Done():
			tx.Cancel()
			return nil, ctx.Err()
		}
	}
}

// Cancel forgets the transaction (its later responses are dropped).
func (tx *ClientTx) Cancel() {
	tx.t.mu.Lock()
	delete(tx.t.txs, tx.Branch)
	tx.t.mu.Unlock()
	tx.finish(context.Canceled)
}

// RingLimit bounds how long an INVITE that got a provisional answer waits for its final one.
const RingLimit = 3 * time.Minute

// ErrTimeout ends a transaction that got no final response in time.
var ErrTimeout = errors.New("no answer in time")

// Request sends a request in a client transaction. A top Via with a new branch is added for this transport
// (sent-by from SentBy); over UDP the request is sent again until answered, as RFC 3261 times it.
func (t *Transport) Request(req *Message, dst Target) (*ClientTx, error) {
	host, port := t.SentBy(dst)
	branch := NewBranch()
	via := Via{Transport: strings.ToUpper(dst.Transport), Host: host, Port: port, Params: "branch=" + branch + ";rport"}
	req.Headers = append([]Header{{Name: "Via", Value: via.String()}}, req.Headers...)
	_, method := req.CSeq()
	tx := &ClientTx{Branch: branch, method: method, Responses: make(chan *Message, 16), done: make(chan struct{}), t: t}
	t.mu.Lock()
	if t.closed {
		t.mu.Unlock()
		return nil, errors.New("transport closed")
	}
	t.txs[branch] = tx
	t.mu.Unlock()
	if err := t.Send(req, dst); err != nil {
		tx.Cancel()
		return nil, err
	}
	go t.runTx(tx, req, dst)
	return tx, nil
}

func (t *Transport) runTx(tx *ClientTx, req *Message, dst Target) {
	deadline := time.NewTimer(t.opt.Timeout)
	defer deadline.Stop()
	interval := t.opt.T1
	ringing := false
	var resend <-chan time.Time
	var timer *time.Timer
	if dst.Transport == "udp" {
		timer = time.NewTimer(interval)
		defer timer.Stop()
		resend = timer.C
	}
	for {
		select {
		case <-tx.done:
			return
		case <-deadline.C:
			if req.Method == "INVITE" && tx.answered.Load() && !ringing {
				// The far end is ringing: wait as long as a person may let a phone ring.
				ringing = true
				deadline.Reset(RingLimit)
				continue
			}
			t.mu.Lock()
			delete(t.txs, tx.Branch)
			t.mu.Unlock()
			tx.finish(ErrTimeout)
			return
		case <-resend:
			t.mu.Lock()
			_, open := t.txs[tx.Branch]
			t.mu.Unlock()
			if !open || (req.Method == "INVITE" && tx.answered.Load()) {
				// A provisional answer stops INVITE retransmission; the final answer may still come.
				resend = nil
				continue
			}
			_ = t.Send(req, dst)
			if interval *= 2; req.Method != "INVITE" && interval > 8*t.opt.T1 {
				interval = 8 * t.opt.T1
			}
			timer.Reset(interval)
		}
	}
}

// deliver hands a response to its transaction; a final response ends it, a provisional one stops
// retransmission of INVITE.
func (t *Transport) deliver(m *Message, src Source) {
	v, _ := m.TopVia()
	t.mu.Lock()
	tx, ok := t.txs[v.Branch()]
	if _, method := m.CSeq(); ok && method != tx.method {
		ok = false // the answer to a CANCEL, which shares its INVITE's branch
	}
	if ok && m.StatusCode >= 200 {
		delete(t.txs, v.Branch())
	}
	t.mu.Unlock()
	if !ok {
		metrics.SIPUnmatched.Inc()
		if t.stray != nil {
			t.stray(m, src)
		}
		return
	}
	tx.answered.Store(true)
	select {
	case tx.Responses <- m:
	default:
	}
	if m.StatusCode >= 200 {
		tx.finish(nil)
	}
}

// streamConn is one TCP or TLS connection; writes are serialised.
type streamConn struct {
	conn      net.Conn
	transport string
	wmu       sync.Mutex
}

func (s *streamConn) write(b []byte) error {
	s.wmu.Lock()
	defer s.wmu.Unlock()
	_ = s.conn.SetWriteDeadline(time.Now().Add(10 * time.Second))
	_, err := s.conn.Write(b)
	return err
}

func (t *Transport) accept(l net.Listener, transport string) {
	defer t.wg.Done()
	for {
		c, err := l.Accept()
		if err != nil {
			if t.isClosed() {
				return
			}
			var ne net.Error
			if errors.As(err, &ne) && ne.Timeout() {
				continue
			}
			time.Sleep(50 * time.Millisecond) // out of file descriptors: do not spin
			continue
		}
		s := &streamConn{conn: c, transport: transport}
		if !t.addStream(c.RemoteAddr().String(), s) {
			c.Close()
			continue
		}
		t.wg.Add(1)
		go t.readStream(s)
	}
}

func (t *Transport) addStream(key string, s *streamConn) bool {
	t.mu.Lock()
	defer t.mu.Unlock()
	if t.closed || len(t.streams) >= t.opt.MaxStreams {
		return false
	}
	t.streams[s.transport+"|"+key] = s
	return true
}

// stream returns the open connection to dst, dialling one when there is none.
func (t *Transport) stream(dst Target) (*streamConn, error) {
	key := dst.Transport + "|" + dst.Addr
	t.mu.Lock()
	s, ok := t.streams[key]
	t.mu.Unlock()
	if ok {
		return s, nil
	}
	d := net.Dialer{Timeout: 5 * time.Second}
	var c net.Conn
	var err error
	if dst.Transport == "tls" {
		c, err = tls.DialWithDialer(&d, "tcp", dst.Addr, &tls.Config{ServerName: dst.ServerName, MinVersion: tls.VersionTLS12})
	} else {
		c, err = d.Dial("tcp", dst.Addr)
	}
	if err != nil {
		return nil, err
	}
	s = &streamConn{conn: c, transport: dst.Transport}
	t.mu.Lock()
	if t.closed || len(t.streams) >= t.opt.MaxStreams {
		t.mu.Unlock()
		c.Close()
		return nil, errors.New("too many connections")
	}
	if existing, ok := t.streams[key]; ok {
		t.mu.Unlock()
		c.Close()
		return existing, nil
	}
	t.streams[key] = s
	t.mu.Unlock()
	t.wg.Add(1)
	go t.readStream(s)
	return s, nil
}

// idleStream is how long a connection may stay silent before it is closed.
const idleStream = 15 * time.Minute

func (t *Transport) readStream(s *streamConn) {
	defer t.wg.Done()
	defer func() {
		s.conn.Close()
		t.mu.Lock()
		for k, v := range t.streams {
			if v == s {
				delete(t.streams, k)
			}
		}
		t.mu.Unlock()
	}()
	r := NewReader(s.conn)
	src := Source{Transport: s.transport, Addr: s.conn.RemoteAddr(), stream: s}
	for {
		_ = s.conn.SetReadDeadline(time.Now().Add(idleStream))
		m, err := r.Read()
		if err != nil {
			var pe *ParseError
			if errors.As(err, &pe) {
				t.dispatch(nil, err, src)
			}
			return // a broken stream cannot be resynchronised
		}
		t.dispatch(m, nil, src)
	}
}
